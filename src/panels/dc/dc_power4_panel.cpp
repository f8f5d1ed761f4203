// DcPower4Panel: four channels and four further values, a settings mode, the range and
// model-code writes, a poll by hand, and a single-channel correction that can carry a typed
// coefficient.
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "panels/dc/dc_power_panels.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/prompter.h"

const QString DcPower4Panel::kTitle =
    QStringLiteral("QX-77577/77578/77573 4路单相直流功率产品测试－Korvel");

namespace {

// Status label in the side column, where both the range write and the model write report their
// results.
const QString kDcPower4Status = QStringLiteral("Label4");

} // namespace

// A settings mode in place of the debug mode; the manual poll needs the line.
PanelDefinition DcPower4Panel::power4Definition() {
    PanelDefinition d =
        definition(QStringLiteral("DcPower4Panel"), kTitle, panel_text::kSettingsWord);
    // Command12, the manual poll, is both a debug control and gated on the port that Command11
    // toggles.
    d.debugControls << QStringLiteral("Command12");
    d.portToggle = QStringLiteral("Command11");
    d.portToggleStyle = PortToggleStyle::GateReading;
    d.portGated = {QStringLiteral("Command12")};
    return d;
}

DcPower4Panel::DcPower4Panel(Workbench& bench)
    : DcPowerPanel(bench, power4Definition(), kChannels) {
    // Frame8 continues the value boxes after the channel frames: 2 * kChannels boxes from index 5
    // * kChannels, all in one column.
    addValueFrames({{"Frame8", "其他数据", 5 * kChannels, 2 * kChannels, 2 * kChannels}});
    addCalibrations(false, QStringLiteral("相位与额定手动"));
    addCommand(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), [this] { correctChannel(); });
    addEnergyClear();
    addCommand(QStringLiteral("Command8"), QStringLiteral("量程值写入"), [this] {
        module_writes::writeRangesShowingIn(*this, kDcPower4Status, kVoltageRange, kCurrentRange);
    });
    // The model write sends two '8' characters to register 0x0057. Only its verdict is used, to
    // show written or not written in Label4.
    WriteCommand model;
    model.reg = 0x0057;
    model.values = {CommandValue::fixed(std::uint16_t{'8' << 8 | '8'})};
    addCommand(QStringLiteral("Command5"), QStringLiteral("4路电压型号写入"), [this, model] {
        commands::run(*this, model, [this](const ExchangeResult& result) {
            setTextOf(kDcPower4Status, result.verdict == Verdict::Accepted
                                           ? panel_text::kWritten
                                           : panel_text::kNotWritten);
        });
    });
    addCommand(QStringLiteral("Command12"), QStringLiteral("手动读数"), [this] { pollByHand(); });
    side()->addWidget(widgets::label(this, kDcPower4Status, QString()));

    addBlock(measurementBlock(3 * kChannels + 1));
    // The second block reads 2 * kChannels registers from 0x0038. Field k goes to box 5 *
    // kChannels + k - 1, so the Frame8 boxes fill in order: the first kChannels boxes scale by the
    // voltage range and the rest by the current range.
    ReadBlock more;
    more.start = 0x0038;
    more.count = 2 * kChannels;
    more.timeoutMs = 300;
    more.onFail = OnFail::Continue;
    for (int k = 1; k <= 2 * kChannels; ++k) {
        more.fields.push_back(
            valueField(k, 5 * kChannels + k - 1, k <= kChannels ? kVoltageRange : kCurrentRange));
    }
    addBlock(more);
    // open() comes last, once both blocks and all commands exist.
    open();
}

// Ticked, the command box holds the channel in its first two characters and a coefficient of
// six hexadecimal digits after them, sent after the CRC-less head [2A 37 channel]; otherwise
// the channel's plain correction.
void DcPower4Panel::correctChannel() {
    // The command box is read before the check. With the box unticked, the typed text is ignored
    // and the single-channel calibration runs, waiting up to 5 s.
    const QString typed = textOf(kCommandBox);
    if (!control<QCheckBox>(kManual)->isChecked()) {
        calibration()->run(
            cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 5000));
        return;
    }
    const auto channel = numfmt::parseInteger(typed.left(2), 1, kLastChannel);
    const auto coefficient = numfmt::parseHex(typed.mid(2), 6);
    // All three must hold: a channel from 1 to kLastChannel in the first two characters, six
    // hexadecimal digits after them, and exactly eight characters in all. For example, 03A1B2C3
    // gives channel 3 and coefficient 0xA1B2C3.
    if (!channel || !coefficient || typed.size() != 8) {
        Prompter::instance().inform(
            QStringLiteral("请在命令框中输入两位通道号和六位十六进制系数，未发送任何命令！"),
            panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    WriteCommand c;
    c.layout = FrameLayout::Vendor;
    c.values = {CommandValue::fixed(0x2A), CommandValue::fixed(0x37),
                CommandValue::fixed(static_cast<std::uint16_t>(*channel))};
    // Coefficient bytes go most significant first, so 0xA1B2C3 adds A1, B2 and C3 after 2A 37 03.
    for (int shift : {16, 8, 0}) {
        c.values.push_back(
            CommandValue::fixed(static_cast<std::uint16_t>((*coefficient >> shift) & 0xFF)));
    }
    c.awaited = 10;
    c.timeoutMs = 5000;
    c.dump = {10, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    // Whatever the outcome, the command box is left holding only the two channel characters.
    commands::run(*this, c, [this, channel = typed.left(2)](const ExchangeResult&) {
        setTextOf(kCommandBox, channel);
    });
}
