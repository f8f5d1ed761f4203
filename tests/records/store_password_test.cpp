#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "records/store_settings.h"
#include "support/scripted_prompter.h"
#include "support/temp_settings.h"

namespace {

records::StoreSettings plantServerAskingPassword() {
    records::StoreSettings s;
    s.useServer = true;
    s.host = QStringLiteral("plant-db");
    s.user = QStringLiteral("qc");
    s.askPassword = true;
    return s;
}

// Every byte the settings store wrote under `folder`.
QByteArray everythingStoredUnder(const QString& folder) {
    QByteArray all;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            all += file.readAll();
        }
    }
    return all;
}

// The server's password is asked as a secret (masked in the box, no echo on a terminal), reaches
// the connection, and is never written with the settings.
TEST(StorePasswordTest, IsAskedAsASecretAndNeverStored) {
    TempSettings settings;
    ScriptedPrompter prompter;
    const records::StoreSettings store = plantServerAskingPassword();
    store.save();
    prompter.inputNext(QStringLiteral("Plant-Pw-7341"));
    const records::StoreSetup setup = records::setupForStart(records::StoreSettings::load());
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_TRUE(prompter.prompts().front().isInput);
    EXPECT_TRUE(prompter.prompts().front().secret);
    EXPECT_FALSE(prompter.prompts().front().text.contains(QStringLiteral("Plant-Pw-7341")));
    ASSERT_TRUE(setup.server.has_value());
    EXPECT_EQ(setup.server->password, QStringLiteral("Plant-Pw-7341"));
    EXPECT_FALSE(setup.server->describe().contains(QStringLiteral("Plant-Pw-7341")));
    records::StoreSettings::load().save();
    EXPECT_FALSE(everythingStoredUnder(settings.path()).contains("Plant-Pw-7341"));
}

// Cancelling the question keeps this start's records local.
TEST(StorePasswordTest, ACancelledQuestionKeepsTheRecordsLocal) {
    TempSettings settings;
    ScriptedPrompter prompter; // an empty script cancels input boxes
    const records::StoreSetup setup = records::setupForStart(plantServerAskingPassword());
    EXPECT_EQ(prompter.prompts().size(), 1);
    EXPECT_FALSE(setup.server.has_value());
}

} // namespace
