/*
 * Builds the panel for a four-loop, twelve-channel power collector on LoopPowerPanel. The design
 * lays out the boxes, one poll block fills them, and two overrides feed the loop phase
 * calibration. phaseSource turns a channel's displayed voltage and active power into a power
 * factor against full scale. canRunAutomatically refuses to start unless the entered ranges give a
 * positive full-scale power, which also keeps that division away from zero.
 */
#include "panels/power/power3p_loop4_panel.h"

#include "panels/framework/window/panel_texts.h"
#include "panels/power/power_fields.h"
#include "workbench/prompter.h"

const QString Power3pLoop4Panel::kTitle =
    QStringLiteral("QX-75787 4回路三相组合功率采集器测试窗口");

namespace {

constexpr int kLoop4Loops = 4;
constexpr int kLoop4Channels = 12;
constexpr int kLoop4PhasePowerBox = 32; // phase channel k's active power is Text3(32 + k)

const QString kLoop4NoRanges =
    QStringLiteral("电压量程和电流量程须为正数,才能由功率算出功率因数！未发送相位校准命令");
const QString kLoop4VoltageLow = QStringLiteral("电压未过半量程");

LoopPanelDesign loop4LoopDesign() {
    using power_fields::box;
    LoopPanelDesign d{.name = QStringLiteral("Power3pLoop4Panel"),
                      .title = Power3pLoop4Panel::kTitle,
                      .singleChannelCaption = QStringLiteral("单路额定校正"),
                      .phaseCaption = QStringLiteral("自动与手动相位调试  (输入60度相位角)"),
                      .manualPhaseCaption = QStringLiteral("相位单路手动校准"),
                      .relays = false,
                      .pauseAfterSkip = false};
    std::vector<widgets::LabelledBox>& values = d.panel.values;
    d.panel.rows = 13;
    values.push_back({box(0), QStringLiteral("开关量"), QString()});
    for (int c = 1; c <= kLoop4Channels; ++c) {
        values.push_back({box(2 * c - 1), QStringLiteral("I%1:").arg(c), QString()});
    }
    values.push_back({box(45), QStringLiteral("F:"), QString()});
    for (int c = 1; c <= kLoop4Channels; ++c) {
        values.push_back({box(2 * c), QStringLiteral("V%1:").arg(c), QString()});
    }
    values.push_back({QString(), QString(), QString()});
    LoopPowerPanel::addPhaseBoxes(values, 33, QStringLiteral("P"));
    PowerPanel::addBoxes(values, 25, kLoop4Loops, QStringLiteral("P%1总:"));
    PowerPanel::addBoxes(values, 46, kLoop4Loops, QStringLiteral("Q总%1:"));
    PowerPanel::addBoxes(values, 50, kLoop4Loops, QStringLiteral("COS总%1:"));
    values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(values, 29, kLoop4Loops, QStringLiteral("kWH%1:"));
    d.panel.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                                  "单位:有功电量:kWH ,功率:W,频率:Hz");
    return d;
}

ReadBlock loop4Poll() {
    using namespace power_fields;
    ReadBlock block;
    block.start = 0x0000;
    block.count = 73;
    block.timeoutMs = 3000;
    block.fields.push_back(switchInput(0, 0));
    for (int c = 1; c <= kLoop4Channels; ++c) {
        // Registers interleave current and voltage: channel c reads current from 2(c - 1) and
        // voltage from the next register, so channel 3 reads registers 4 and 5.
        block.fields.push_back(amps(2 * (c - 1), 2 * c - 1));
        block.fields.push_back(volts(2 * (c - 1) + 1, 2 * c));
    }
    for (int l = 0; l < kLoop4Loops; ++l) {
        block.fields.push_back(threePhaseWatts(24 + l, 25 + l));
        // Loop energies are two registers apart (28, 30, 32, 34), while their boxes are
        // consecutive (29 to 32).
        block.fields.push_back(energy(28 + 2 * l, 29 + l));
        block.fields.push_back(threePhaseWatts(49 + l, 46 + l, Quantity::ReactivePower));
        block.fields.push_back(powerFactor(53 + l, 50 + l));
    }
    for (int k = 0; k < kLoop4Channels; ++k) {
        block.fields.push_back(watts(36 + k, 33 + k));
    }
    block.fields.push_back(hertz(48, 45, RegisterForm::MagnitudeOnly));
    return block;
}

} // namespace

Power3pLoop4Panel::Power3pLoop4Panel(Workbench& bench) : LoopPowerPanel(bench, loop4LoopDesign()) {
    addBlock(loop4Poll());
    open();
}

double Power3pLoop4Panel::fullScalePower() const {
    // The product of the two entered ranges; for example, 250 by 5 gives 1250.
    return numberIn(power_fields::kVoltageRange) * numberIn(power_fields::kCurrentRange);
}

// A channel whose voltage is not above half the range is not on the bench; the others'
// power factor is their active power against full scale.
LoopPowerPanel::PhaseSource Power3pLoop4Panel::phaseSource(int channel) const {
    // Channel k's voltage is box 2k, and with a range of 250 it must read above 125. Otherwise the
    // power factor is active power over full scale, so 625 of 1250 gives 0.5. The negated
    // comparison also sends any reading that does not compare above half the range to the text
    // result, not only a low one.
    if (!(numberIn(power_fields::box(2 * channel)) > 0.5 * numberIn(power_fields::kVoltageRange))) {
        return kLoop4VoltageLow;
    }
    return numberIn(power_fields::box(kLoop4PhasePowerBox + channel)) / fullScalePower();
}

bool Power3pLoop4Panel::canRunAutomatically() const {
    // This check keeps the division in phaseSource away from zero or negative full scale before
    // any channel is run.
    if (fullScalePower() > 0) {
        return true;
    }
    Prompter::instance().inform(kLoop4NoRanges, panel_text::kInputTitle, Prompter::Icon::Warning);
    return false;
}
