/*
 * Builds the write and calibration command descriptions the DC panels pass to the command
 * framework, and checks a combo box's code before a setting is written. registerWrite fills every
 * register write the same way: the module address leads the echo, then the label, then the reply
 * dumped as spaced bytes appended to the echo. fixedWrite converts a table row into that form, and
 * zeroCalibration uses the same echo and dump layout for the CE calibration frame. The
 * parameterless calibration builders hold the 1A 37 and 1A 31 values of the acquisition modules.
 * comboCode runs before a write is built, so a bad selection sends nothing.
 */
#include "panels/dc/dc_commands.h"

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace dc_commands {

namespace {

// Both calibrations below wait up to 25 s for their reply.
constexpr int kDcCalibrationTimeoutMs = 25000;

} // namespace

const QString kNoReply = QStringLiteral("数据无返回,请确认输入值是否正常");

WriteCommand registerWrite(const QString& button, const QString& caption, std::uint16_t reg,
                           CommandValue value, int timeoutMs, const QString& label,
                           CountMode count) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.reg = reg;
    // A write built here always carries exactly one register word.
    c.values = {std::move(value)};
    c.timeoutMs = timeoutMs;
    c.lead = EchoLead::Address;
    c.echoText = label;
    // Eight reply bytes are dumped, and `count` decides whether the counter is set to the bytes
    // that arrived or has them added.
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, count, {}};
    return c;
}

WriteCommand fixedWrite(const FixedWrite& row, int timeoutMs, CountMode count) {
    // Button and echo are ASCII names and are read as Latin-1, while the caption may hold Chinese
    // text and is read as UTF-8.
    return registerWrite(QLatin1String(row.button), QString::fromUtf8(row.caption), row.reg,
                         CommandValue::fixed(row.value), timeoutMs, QLatin1String(row.echo), count);
}

CalCommand zeroCalibration(std::uint8_t sub, std::uint8_t command, int awaited, int shown,
                           const QString& echo) {
    CalCommand zero;
    zero.button = QStringLiteral("comi");
    zero.caption = QStringLiteral("零点调试");
    zero.sub = sub;
    zero.command = CalByte::fixed(command);
    zero.awaited = awaited;
    zero.timeoutMs = kDcCalibrationTimeoutMs;
    zero.lead = EchoLead::Address;
    zero.echoText = echo;
    // Only the first `shown` bytes are dumped, even when `awaited` is larger.
    zero.dump = {shown, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return zero;
}

CalCommand zeroCalibration() {
    // The reply awaited is 358 bytes, and only the first 256 of them are dumped.
    return zeroCalibration(0x1A, 0x37, 358, 256, QStringLiteral(" 1A 37=>"));
}

CalCommand allRatedCalibration() {
    // cal::allRated supplies the frame and the 359-byte wait, and the lines after it replace only
    // the echo lead, the echo text and the dump.
    CalCommand rated = cal::allRated(QStringLiteral("Command11"), QStringLiteral("所有额定值校准"),
                                     359, kDcCalibrationTimeoutMs);
    rated.lead = EchoLead::Address;
    rated.echoText = cal::namedBytesEcho(QStringLiteral(" CE 1A 31"));
    // The byte count is added to here, whereas the zero calibration sets it.
    rated.dump = {359, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    return rated;
}

std::optional<int> comboCode(PanelWindow& panel, const QString& combo, int max) {
    // Only the leading whole number counts: "9 500Hz" and a bare "9" written by a poll both yield
    // 9.
    const auto code = numfmt::leadingInteger(panel.textOf(combo));
    // With max 10, "11", "-1" or text with no leading number (for example an empty box) all warn
    // and return nothing.
    if (!code || *code < 0 || *code > max) {
        Prompter::instance().inform(QStringLiteral("请在列表中选择一项设置,未发送任何命令！"),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    // The value has already been checked against [0, max], so the narrowing to int cannot lose
    // anything.
    return static_cast<int>(*code);
}

} // namespace dc_commands
