#pragma once

// Table-driven checks of the power panels: each case names a panel by its catalog name, the
// module it talks to, what the technician types and clicks, and what must come of it (the
// request bytes, the echo box, the questions asked, the boxes shown). The expected frames carry
// no CRC; the table reckons it itself, so a wrong CRC in the program cannot hide behind the test.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/panel_bench.h"
#include "support/qt_print.h"
#include "workbench/prompter.h"

class PanelWindow;

namespace power_table {

using Boxes = std::vector<std::pair<QString, QString>>; // control name, text
using Registers = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

enum class Mode { Read, Debug };

// One command as a technician gives it.
struct CommandCase {
    QString panel;
    QString model;
    QString what;             // shown when the case fails
    Registers registers = {}; // set in the module before the panel opens and polls once
    Boxes typed = {};         // typed after the mode is entered, before the clicks
    // Clicked in order; the last is the command. "name=text" types into a box instead, and
    // "@tick" waits for a tick to serve what the clicks before filed.
    QStringList clicks = {};
    std::vector<Prompter::Answer> answers = {}; // for the questions, in order
    Mode mode = Mode::Debug;
    int vendorReply = 8; // bytes a vendor (0xCE) frame gets back: 01 02 03 ...
    // Expected requests, in order, as hexadecimal without CRC; a "|" marks where a CRC over the
    // bytes before it stands in the middle of the frame.
    QStringList frames = {};
    QStringList prompts = {}; // every message or question shown, in order
    Boxes after = {};         // texts expected afterwards (Text4, Labfhzj, captions, ...)
    std::set<std::uint16_t> shortWrites = {}; // writes to these registers get a 5-byte reply
};

// What a poll shows for register values held in the module.
struct DisplayCase {
    QString panel;
    QString model;
    Registers registers;
    Boxes shown;
    Boxes typed = {}; // range boxes typed before the poll that is checked
    std::int16_t voltageRange = 250;
    std::int16_t currentRange = 5;
};

// Which controls a mode leaves enabled and which it disables.
struct EnabledCase {
    QString panel;
    QString model;
    QStringList readOn, readOff, debugOn, debugOff;
};

// The CRC-16 of Modbus RTU (reflected polynomial 0xA001, start 0xFFFF), low byte first.
QByteArray withCrc(QByteArray data);
// A frame from hexadecimal as the tables write it (see CommandCase::frames).
QByteArray frameOf(const QString& hex);
// The reply bytes a vendor frame gets from the table's module: 01 02 03 ... n.
QByteArray vendorReplyBytes(int n);
// Bytes as two upper-case digits each: "01 02 " (after), " 01 02" (before), "0102" (bare).
QString hexAfter(const QByteArray& bytes);
QString hexBefore(const QByteArray& bytes);
QString hexBare(const QByteArray& bytes);
// The module's acknowledgement of a write request given without CRC (function 6 echoes the
// request, function 16 the first six bytes), with its CRC.
QByteArray ackOf(const QString& requestHex);

// A module at address 1 answering for registers 0x0000-0x013F, its vendor replies counted bytes.
class PowerTableTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Opens `panel` for a module of `model` with the given ranges; `registers` are set first.
    PanelWindow* open(const QString& panel, const QString& model, const Registers& registers,
                      std::int16_t voltageRange = 250, std::int16_t currentRange = 5);
    void enterDebug();
    // One entry of CommandCase::clicks; a click lets its command end (and, in read mode, the
    // tick that serves it).
    void step(const QString& step, Mode mode);
    // Lets a command end; in read mode first waits for a command frame beyond `framesBefore`.
    void settle(Mode mode, qsizetype framesBefore = 0);
    // Request frames since the last clearFrames(), the poll's reads left out.
    QList<QByteArray> commandFrames() const;

    void run(const std::vector<CommandCase>& cases);
    void run(const std::vector<DisplayCase>& cases);
    void run(const std::vector<EnabledCase>& cases);
    void runCommand(const CommandCase& c);
    void runDisplay(const DisplayCase& c);
    void runEnabled(const EnabledCase& c);

    QString text(const QString& name) const;

    static constexpr std::uint8_t kAddress = 1;
    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<PanelWindow> panel;
    int vendorReply = 8;
    std::set<std::uint16_t> shortWrites;
};

std::string nameOf(const QString& panel, const QString& what);

// Texts several panels share.
inline const QString kRatedQuestion = QStringLiteral("你确定要校准额定值吗？按ENTER确认");
inline const QString kSixtyDegrees =
    QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！");
inline const QString kConfigured = QStringLiteral("模块配置成功!");
inline const QString kPhaseNote = QStringLiteral(
    "相位校准时需注意:电压电流信号必须输入满量程值,精度需控制在0.2级以内,否则会影响相位校准精度!"
    "校准完成后产品测量的功率值与仪器输出的功率值误差不应超过0.3%!");

// The dump of an n-byte vendor reply, a blank after or before each byte.
inline QString after(int n) {
    return hexAfter(vendorReplyBytes(n));
}
inline QString before(int n) {
    return hexBefore(vendorReplyBytes(n));
}

} // namespace power_table
