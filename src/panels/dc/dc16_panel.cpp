/*
 * Builds the 16-channel DC panel on DcPanel from five value frames fed by five read blocks, plus
 * gain, calibration and energy commands and two range coefficient boxes. Each displayed value is
 * scaled by the voltage or current range from the shared app state and by its group's coefficient
 * box, with the group chosen by the channel. After an accepted read of the main values,
 * countRangeClasses bumps counters for each channel according to its range class.
 */
#include "panels/dc/dc16_panel.h"

#include <QLineEdit>

#include "panels/dc/dc_commands.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

const QString Dc16Panel::kTitle = QStringLiteral("QX-7781 16路直流产品测试窗口");
// The channel/register box shared by the gain buttons, the single-gain write and the
// single-channel calibration.
const QString Dc16Panel::kChannelBox = QStringLiteral("Text7");

namespace {

constexpr int kDc16FirstCountedClass = 656; // ranges that also count a reply per channel
// Channels up to kGroupSize scale by the first coefficient box and the rest by the second.
const QString kDc16Coefficients[2] = {QStringLiteral("Text1"), QStringLiteral("Text2")};

PanelDefinition dc16Definition() {
    PanelDefinition d = DcPanel::rangedDefinition(QStringLiteral("Dc16Panel"), Dc16Panel::kTitle);
    d.pollIntervalMs = 300;
    d.secondCounter = true;
    d.clearEchoEachTick = true;
    d.debugControls = {QStringLiteral("Command11"), QStringLiteral("comi"),
                       QStringLiteral("Command8"),  QStringLiteral("Command10"),
                       QStringLiteral("Command12"), QStringLiteral("Command13"),
                       QStringLiteral("Command7"),  QStringLiteral("Command29")};
    d.portToggle = QStringLiteral("Command30");
    d.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    return d;
}

// Command29 "单路校准": the rated value of the channel in Text7.
WriteCommand dc16ChannelCalibration() {
    WriteCommand c;
    c.button = QStringLiteral("Command29");
    c.caption = QStringLiteral("单路校准");
    c.layout = FrameLayout::Vendor;
    // The payload is two fixed bytes, a guard, then the channel from kChannelBox, limited to 0
    // through kLastGainRegister.
    c.values = {CommandValue::fixed(0x1A), CommandValue::fixed(0x31), CommandValue::guardFirst(),
                CommandValue::byte(Dc16Panel::kChannelBox, QStringLiteral("通道号"), 0,
                                   Dc16Panel::kLastGainRegister)};
    c.timeoutMs = 5000;
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" ce 1A 31 =>");
    c.echoFromBox = Dc16Panel::kChannelBox;
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    c.emptyReply = dc_commands::kNoReply;
    c.emptyReplaces = true;
    return c;
}

// A high word above 65530 marks a negative count; the modules never report counts beyond that.
RegisterValue dc16HighWordSigned(const RegisterValue& raw) {
    // Raw 0xFFFFFFFE has high word 65535, which is above 65530, so it becomes negative with
    // magnitude 2^32 - 0xFFFFFFFE = 2; a high word of exactly 65530 stays positive.
    constexpr qint64 kNegativeHighWord = 65530;
    constexpr qint64 kWrap = qint64{1} << 32;
    if ((raw.magnitude >> 16) > kNegativeHighWord) {
        return {true, kWrap - raw.magnitude};
    }
    return raw;
}

} // namespace

Dc16Panel::Dc16Panel(Workbench& bench) : DcPanel(bench, dc16Definition()) {
    addValueFrames({
        {"Frame6", "万分之一分辨率", 0, kChannels, kGroupSize},
        {"Frame7", "最大值", 16, kChannels, kGroupSize},
        {"Frame8", "十万分之一分辨率", 32, kChannels, kGroupSize},
        {"Frame9", "极性测量", 48, kChannels, kGroupSize},
        {"Frame10", "放大倍数", 0, kChannels, kGroupSize, "AD%1:", "Text5"},
    });
    buildInputs();
    buildCommands();
    addBlocks();
    open();
    // The coefficient boxes are editable only when both ranges are 1; beforeTick may disable them
    // later.
    const bool coefficientsUsed = bench.state->VoltageRange == 1 && bench.state->CurrentRange == 1;
    for (const QString& box : kDc16Coefficients) {
        control(box)->setEnabled(coefficientsUsed);
    }
}

int Dc16Panel::groupRange(int channel) const {
    // Channels up to kGroupSize follow VoltageRange and the rest follow CurrentRange, read afresh
    // from the app state on every call.
    return channel <= kGroupSize ? bench().state->VoltageRange : bench().state->CurrentRange;
}

void Dc16Panel::buildInputs() {
    addInputRow({{QStringLiteral("1-8量程系数:"), kDc16Coefficients[0], QStringLiteral("1")},
                 {QStringLiteral("9-16量程系数:"), kDc16Coefficients[1], QStringLiteral("1")},
                 {QStringLiteral("通道/寄存器:"), kChannelBox, QStringLiteral("1")}});
    for (const QString& name : kDc16Coefficients) {
        auto* box = control<QLineEdit>(name);
        // An emptied coefficient box refills itself with 1, so the scaling never sees an empty
        // coefficient.
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            if (text.isEmpty()) {
                box->setText(QStringLiteral("1"));
            }
        });
    }
    addGainChoice();
}

void Dc16Panel::buildCommands() {
    addGainCommands();
    addCommand(calibrationButton(dc_commands::zeroCalibration()));
    addCommand(calibrationButton(dc_commands::allRatedCalibration()));
    addCommand(commands::button(*this, debugFrame(), dc16ChannelCalibration()));
    addEnergyClear();
}

void Dc16Panel::addBlocks() {
    // Returns a closure, so each display reads the range at that moment rather than at
    // construction.
    const auto rangeOf = [this](int channel) {
        return [this, channel] { return groupRange(channel); };
    };
    ReadBlock values = dc_reads::counted(0x0000, 16, 0, 5000);
    // The main values read with silent set and no success counter; their accepted replies drive
    // countRangeClasses instead.
    values.silent = true;
    values.successCounter.clear();
    values.onAccepted = [this](const BlockReply&) { countRangeClasses(); };
    ReadBlock maxima = dc_reads::counted(0x0010, 16, 50, 3000);
    ReadBlock fine = dc_reads::counted(0x0020, 32, 50, 3000);
    ReadBlock polar = dc_reads::counted(0x0040, 32, 50, 3000);
    ReadBlock gains = dc_reads::counted(0x00D7, 16, 50, 3000);
    // Box indices follow the frames' offsets: channel 1 fills boxes 0, 16, 32 and 48, and channel
    // 16 fills boxes 15, 31, 47 and 63.
    for (int k = 1; k <= kChannels; ++k) {
        const QString& coefficient = kDc16Coefficients[k > kGroupSize ? 1 : 0];
        Field value;
        value.reg = k;
        value.form = RegisterForm::MagnitudeOnly;
        value.box = widgets::valueBox(k - 1);
        value.shown = fieldmap::rangeClassScale(rangeOf(k), this, coefficient, 10000);
        value.quantity = Quantity::InputUnits;
        values.fields.push_back(value);
        value.box = widgets::valueBox(15 + k);
        maxima.fields.push_back(value);

        Field wide;
        // Two registers per channel: channel k starts at register 2k - 1, so channel 3 uses 5 and
        // 6.
        wide.reg = 2 * k - 1;
        wide.form = RegisterForm::Magnitude31;
        wide.box = widgets::valueBox(31 + k);
        wide.quantity = Quantity::InputUnits;
        wide.shown =
            fieldmap::rangeClassScale(rangeOf(k), this, coefficient, 100000, DisplayForm::Plain);
        fine.fields.push_back(wide);

        Field signedWide = wide;
        signedWide.form = RegisterForm::Unsigned32;
        signedWide.box = widgets::valueBox(47 + k);
        // Reuses the plain scaling after folding the high-word sign into the raw value.
        signedWide.shown = [plain = wide.shown](const RegisterValue& raw) {
            return plain(dc16HighWordSigned(raw));
        };
        polar.fields.push_back(signedWide);

        gains.fields.push_back(dc_reads::state(widgets::indexed(QStringLiteral("Text5"), k - 1), k,
                                               RegisterForm::MagnitudeOnly));
    }
    for (ReadBlock* b : {&values, &maxima, &fine, &polar, &gains}) {
        addBlock(std::move(*b));
    }
}

void Dc16Panel::beforeTick() {
    const int ranges[2] = {bench().state->VoltageRange, bench().state->CurrentRange};
    for (int g = 0; g < 2; ++g) {
        // This only disables: a range of 2 or more turns its group's coefficient box off.
        if (ranges[g] >= 2) {
            control(kDc16Coefficients[g])->setEnabled(false);
        }
    }
}

void Dc16Panel::countRangeClasses() {
    for (int k = 1; k <= kChannels; ++k) {
        const int range = groupRange(k);
        // Each channel is classed separately, so one accepted reply can bump either counter up to
        // kChannels times; TooLarge is checked before the 656 threshold.
        if (fieldmap::rangeClass(range) == fieldmap::RangeClass::TooLarge) {
            echo()->setText(panel_text::kPollError);
            bumpCounter(QStringLiteral("LabErr"));
        } else if (range >= kDc16FirstCountedClass) {
            bumpCounter(QStringLiteral("Labtx1"));
        }
    }
}
