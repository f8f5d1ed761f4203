/*
 * Checks the serial line's status text. lineStatusText builds it from the serial settings and a
 * LineState, the main window's LabLine label follows the link opening and closing, and the
 * settings store never keeps the demo bus as the next start's port. Each test builds its own bench
 * or temporary settings, so nothing is shared between tests.
 */
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "link/link.h"
#include "link/serial_settings.h"
#include "link/serial_settings_store.h"
#include "shell/frm_comm.h"
#include "shell/line_status.h"
#include "support/sim_bench.h"
#include "support/temp_settings.h"
#include "support/window_lookup.h"

namespace {

// The text is "baud,parity,data bits,stop bits" as parseSettingsText reads it, for example
// "19200,e,7,1.5".
SerialSettings settings(const QString& port, const QString& text) {
    SerialSettings s;
    s.portName = port;
    s.parseSettingsText(text);
    return s;
}

TEST(LineStatus, SaysPortSpeedParityBitsAndState) {
    // Each case's LineState sets only the flags it names, and every other flag keeps its default.
    const struct {
        SerialSettings settings;
        LineState state;
        const char* shown;
    } cases[] = {
        {settings("COM3", "9600,n,8,1"),
         {.open = true},
         "串口：COM3 | 波特率：9600 | 校验：无 | 数据位：8 | 停止位：1 | 已打开"},
        {settings("ttyUSB0", "19200,e,7,1.5"),
         {},
         "串口：ttyUSB0 | 波特率：19200 | 校验：偶 | 数据位：7 | 停止位：1.5 | 已关闭"},
        {settings("ttyUSB0", "9600,o,8,2"),
         {.lost = true},
         "串口：ttyUSB0 | 波特率：9600 | 校验：奇 | 数据位：8 | 停止位：2 | "
         "已断开，设备接回后自动重新打开"},
        {settings("DEMO", "9600,n,8,1"),
         {.open = true, .demo = true},
         "演示总线（模拟模块，非真实串口） | 波特率：9600 | 校验：无 | 数据位：8 | 停止位：1 | "
         "已打开"},
        {settings("", "9600,n,8,1"), {}, "未选择串口"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineStatusText(c.settings, c.state), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(LineStatus, MainWindowStatusBarFollowsTheLine) {
    SimBench b;
    frmComm main(b.bench);
    // Starting the main window opens the bench's line, so the label ends in 已打开. After
    // b.link.close() it must read 已关闭 with no further event loop run.
    main.start();
    auto* line = main.findChild<QLabel*>(QStringLiteral("LabLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("已打开"))) << line->text().toStdString();
    b.link.close();
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("已关闭")));

    // Closes the search window that start() opened, so the Configure button is pressed on the bare
    // main window.
    openWindow(QStringLiteral("frmSearch"))->close();
    flushClosedWindows();
    // Configure with no row selected does nothing, and says why.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    EXPECT_EQ(main.statusBar()->currentMessage(),
              QStringLiteral("未选中模块：请先在列表中单击或用方向键选中一个模块"));
}

TEST(LineStatus, TheDemoBusIsNeverStoredAsTheNextStartsPort) {
    TempSettings temp;
    // The second save names the demo bus with 19200. Loading gives back ttyUSB1 with baud 19200,
    // so that save kept its line settings and left the port as the first save stored it.
    SerialSettingsStore::save(settings("ttyUSB1", "9600,n,8,1"), false);
    SerialSettingsStore::save(settings(Link::demoBusName(), "19200,n,8,1"), false);
    const StoredSerialSettings stored = SerialSettingsStore::load();
    EXPECT_EQ(stored.settings.portName, QStringLiteral("ttyUSB1"));
    EXPECT_EQ(stored.settings.baudRate, 19200);
}

} // namespace
