// qxbench --help and --version on a machine without any display.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "workbench/app_info.h"

namespace {

TEST(QxbenchInformation, HelpAndVersionPrintWithoutADisplay) {
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    // Removes each variable that could point Qt at a display or platform, so the options must be
    // answered with none of them set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        headless.remove(QLatin1String(name));
    }
    const struct {
        const char* option;
        const char* shows;
    } cases[] = {{"--help", "--demo"}, {"-h", "--port"}, {"--version", kAppVersion}};
    for (const auto& c : cases) {
        QProcess process;
        process.setProcessEnvironment(headless);
        process.start(QStringLiteral(QXBENCH_PATH), {QLatin1String(c.option)});
        ASSERT_TRUE(process.waitForFinished(20000)) << c.option;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(process.exitCode(), 0) << c.option;
        EXPECT_TRUE(process.readAllStandardOutput().contains(c.shows)) << c.option;
    }
}

} // namespace
