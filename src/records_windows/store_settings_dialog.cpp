/*
 * Edits where test records are stored. The settings are loaded once when the dialog is built and
 * shown in two parts: a local part and a checkable server group. settingsFromBoxes turns the boxes
 * back into settings and reports the first problem itself. Both OK and Test connection go through
 * it. OK saves only valid settings and otherwise leaves the dialog open. Test connection opens a
 * store on the target that setupForStart picks and reports the result, without saving anything.
 */
#include "records_windows/store_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "panels/framework/decoding/number_format.h"
#include "records/sql_record_store.h"
#include "workbench/prompter.h"

using namespace records;

namespace {

// One title is shared by the dialog and every message box it raises.
const QString kStoreSettingsTitle = QStringLiteral("记录库设置");

// The placeholder only shows while the box is empty. It is never put into the text, so an empty
// box still reads back as an empty string.
QLineEdit* settingBox(QWidget* parent, const char* name, const QString& text,
                      const QString& placeholder = QString()) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(placeholder);
    return box;
}

constexpr int kStoreSettingsMinimumWidth = 560;

} // namespace

StoreSettingsDialog::StoreSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StoreSettingsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kStoreSettingsTitle);
    setMinimumWidth(kStoreSettingsMinimumWidth); // a file path and a server's name fit whole
    // The boxes start from the stored settings, not from defaults.
    const StoreSettings s = StoreSettings::load();

    auto* local = new QFormLayout;
    // The default path and the host name appear only as hints. Leaving these boxes empty saves
    // empty texts.
    m_local = settingBox(this, "TxtLocal", s.localPath, StoreSettings::defaultLocalPath());
    m_bench = settingBox(this, "TxtBenchName", s.benchName, QSysInfo::machineHostName());
    local->addRow(QStringLiteral("本机记录文件:"), m_local);
    local->addRow(QStringLiteral("测试台名称:"), m_bench);

    m_server = new QGroupBox(QStringLiteral("同时写入工厂记录服务器 (PostgreSQL)"), this);
    m_server->setObjectName(QStringLiteral("FraServer"));
    // A checkable group box disables its child boxes while unchecked. Its checked state becomes
    // useServer.
    m_server->setCheckable(true);
    m_server->setChecked(s.useServer);
    auto* server = new QFormLayout(m_server);
    m_host = settingBox(m_server, "TxtHost", s.host);
    // The port is held as text so that settingsFromBoxes can reject anything that is not an
    // integer in range.
    m_port = settingBox(m_server, "TxtPort", QString::number(s.port));
    m_database = settingBox(m_server, "TxtDatabase", s.database);
    m_user = settingBox(m_server, "TxtUser", s.user);
    m_service = settingBox(m_server, "TxtService", s.service);
    m_askPassword = new QCheckBox(QStringLiteral("每次启动时询问密码"), m_server);
    m_askPassword->setObjectName(QStringLiteral("ChkAskPassword"));
    m_askPassword->setChecked(s.askPassword);
    server->addRow(QStringLiteral("服务器地址:"), m_host);
    server->addRow(QStringLiteral("端口:"), m_port);
    server->addRow(QStringLiteral("数据库:"), m_database);
    server->addRow(QStringLiteral("用户:"), m_user);
    server->addRow(QStringLiteral("服务名 (可选):"), m_service);
    // This row has no label and spans the whole form.
    server->addRow(m_askPassword);
    auto* note =
        new QLabel(QStringLiteral("密码不会保存：请写在 ~/.pgpass 或 PostgreSQL 的服务文件中，"
                                  "或勾选每次启动时询问。\n服务器不可用时记录先存在本机，"
                                  "服务器恢复后自动补传。设置在下次启动时生效。"),
                   this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* test =
        buttons->addButton(QStringLiteral("测试连接"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("CmdTestConnection"));
    connect(test, &QPushButton::clicked, this, &StoreSettingsDialog::testConnection);
    // `accepted` goes to the overridden accept, which validates the boxes before the dialog may
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &StoreSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StoreSettingsDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(local);
    column->addWidget(m_server);
    column->addWidget(note);
    column->addWidget(buttons);
}

// The server boxes are read even when the group is unchecked. The port is parsed first, so "5432"
// passes while "0", "70000" or "abc" fail. Only a valid port lets isValid run and fill `error`.
// Any error is shown as a warning and returns nullopt, so callers show no message of their own.
std::optional<StoreSettings> StoreSettingsDialog::settingsFromBoxes() {
    StoreSettings s;
    s.localPath = m_local->text().trimmed();
    s.benchName = m_bench->text().trimmed();
    s.useServer = m_server->isChecked();
    s.host = m_host->text().trimmed();
    s.database = m_database->text().trimmed();
    s.user = m_user->text().trimmed();
    s.service = m_service->text().trimmed();
    s.askPassword = m_askPassword->isChecked();
    const std::optional<qint64> port = numfmt::parseInteger(m_port->text().trimmed(), 1, 65535);
    QString error;
    if (!port) {
        error = QStringLiteral("端口应是 1 到 65535 的整数");
    } else {
        s.port = static_cast<int>(*port);
        // The return value is ignored: a non-empty `error` alone decides failure.
        s.isValid(&error);
    }
    if (!error.isEmpty()) {
        Prompter::instance().inform(error, kStoreSettingsTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    return s;
}

// With invalid boxes the dialog stays open with its text intact. With valid boxes the settings are
// saved before the dialog closes.
void StoreSettingsDialog::accept() {
    if (const std::optional<StoreSettings> s = settingsFromBoxes()) {
        s->save();
        QDialog::accept();
    }
}

// The server target is tested when setupForStart gives one, otherwise the local file. The store is
// a local object, so its connection lasts only for this test.
void StoreSettingsDialog::testConnection() {
    std::optional<StoreSettings> s = settingsFromBoxes();
    if (!s) {
        return;
    }
    const StoreSetup setup = setupForStart(*s);
    const DatabaseTarget target = setup.server ? *setup.server : setup.local;
    SqlRecordStore store(target);
    if (store.isOpen()) {
        Prompter::instance().inform(QStringLiteral("已连接 %1").arg(target.describe()),
                                    kStoreSettingsTitle);
    } else {
        Prompter::instance().inform(store.lastError(), kStoreSettingsTitle,
                                    Prompter::Icon::Warning);
    }
}
