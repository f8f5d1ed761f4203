// The DC meters' debug box: calibrations, the alarm, delay, range and model-code writes, the
// energy clear, the relay switches and the coefficient writes.
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/dc/dc_meter_panels.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/panel_texts.h"

namespace {

// Every meter calibration uses sub 0x0A and a fixed command byte. Its dump is as long as the
// awaited reply, placed Before, appended, and sets the count.
CalCommand dcMeterCalibration(const char* button, const QString& caption, std::uint8_t command,
                              int awaited, int timeoutMs, const char* echo) {
    CalCommand c;
    c.button = QLatin1String(button);
    c.caption = caption;
    c.sub = 0x0A;
    c.command = CalByte::fixed(command);
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    c.echoText = QLatin1String(echo);
    c.dump = {awaited, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

} // namespace

void DcMeterPanel::buildCommands() {
    addCommand(calibrationButton(
        dcMeterCalibration("Comv", QStringLiteral("直流零点调试"), 0x31, 18, 10000, "CE 0A 31>")));
    // The reply length comes from the variant: 22 bytes for kSecond, 18 for the others.
    addCommand(calibrationButton(dcMeterCalibration("comi", m_variant.zeroCaption, 0x30,
                                                    m_variant.zeroAwaited, 10000, "CE 0A 30>")));
    CalCommand rated =
        dcMeterCalibration("comzbzj", QStringLiteral("额定值校准"), 0x37, 18, 8000, "");
    rated.confirm = QStringLiteral("你确定要置标准数吗？按ENTER确认");
    rated.confirmTitle = QStringLiteral("产品复位");
    // Unlike the other calibrations, the rated value replaces the dump and adds to the count.
    rated.dump = {18, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Add, {}};
    addCommand(calibrationButton(rated));
    // The module takes no reset command from the window: the button only says so.
    addCommand(inertButton(debugFrame(), QStringLiteral("Comajfw"), QStringLiteral("产品复位")));

    // writeAlarms reads the alarm boxes and writes all of them in a single call.
    addCommand(QStringLiteral("Command8"), QStringLiteral("参数设置"), [this] { writeAlarms(); });
    // Only kPlain and kSecond get the delay write. It sends Text7(6) as a word to 0x0132, the
    // field that writeAlarms leaves out for those variants.
    if (m_variant.delayWrite) {
        WriteCommand delay;
        delay.button = QStringLiteral("Command5");
        delay.caption = QStringLiteral("延时设置");
        delay.reg = 0x0132;
        delay.values = {CommandValue::word(alarmBox(6), QStringLiteral("报警延时"))};
        delay.timeoutMs = 10000;
        delay.echoText = QStringLiteral("06 01 32>");
        delay.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
        addCommand(commands::button(*this, debugFrame(), delay));
    }
    addCommand(QStringLiteral("Command7"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    // Characters 3 and 4 of the model code become "88": a 7339 module answers as a 7388.
    WriteCommand model;
    model.button = QStringLiteral("Command10");
    model.caption = QStringLiteral("7388写入");
    model.layout = FrameLayout::WriteRegisters;
    model.reg = 0x0056;
    // The two ASCII '8' bytes make one word, 0x3838, high byte first.
    model.values = {CommandValue::fixed(std::uint16_t{'8' << 8 | '8'})};
    model.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    // The dump is shown only when the reply arrives complete.
    model.dumpWhen = DumpWhen::CompleteReply;
    addCommand(commands::button(*this, debugFrame(), model));
    addEnergyClear(0x0080);
    // Only kSecond has relay switching, so only that variant gets these two buttons.
    if (m_variant.relaySwitching) {
        addCommand(QStringLiteral("Command11"), QStringLiteral("继电器开"),
                   [this] { switchRelay(true); });
        addCommand(QStringLiteral("Command12"), QStringLiteral("继电器关"),
                   [this] { switchRelay(false); });
    }

    CoefficientKitDesign kit;
    // The kit has two quantities: voltage from box 1 against Text1, and current from box 2 against
    // Text2.
    kit.frame = CoefficientFrame::Tail24;
    // This module's code map: its voltage is quantity 75, its current 6C.
    kit.quantities = {{QStringLiteral("Com54"), QStringLiteral("U"), QStringLiteral("75"),
                       widgets::valueBox(1), kVoltageRange},
                      {QStringLiteral("Com57"), QStringLiteral("I"), QStringLiteral("6c"),
                       widgets::valueBox(2), kCurrentRange}};
    kit.awaited = kWriteReply;
    kit.timeoutMs = 8000;
    kit.dump = {kWriteReply, ByteSpacing::None, DumpPlacement::Replace, CountMode::Set, {}};
    kit.unityCaption = QStringLiteral("40 00 00");
    m_coefficients = new CoefficientKit(this, kit);
    QGroupBox* order = widgets::frame(this, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(order);
    // The quantity buttons take two columns; the unity button spans both columns on the row that
    // addQuantityButtons returns.
    const int row = m_coefficients->addQuantityButtons(order, grid, 2);
    grid->addWidget(m_coefficients->unityButton(order), row, 0, 1, 2);
    side()->addWidget(order);
    addCommand(m_coefficients->writeButton(debugFrame()));
    // The command box starts at "75", the voltage's quantity code.
    setTextOf(QStringLiteral("checkoutsendtxt"), QStringLiteral("75"));
}
