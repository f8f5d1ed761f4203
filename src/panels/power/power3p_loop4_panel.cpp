#include "panels/power/power3p_loop4_panel.h"

#include "panels/framework/window/panel_texts.h"
#include "panels/power/power_fields.h"
#include "workbench/prompter.h"

using namespace power_fields;

const QString Power3pLoop4Panel::kTitle =
    QStringLiteral("QX-75787 4回路三相组合功率采集器测试窗口");

namespace {

constexpr int kLoops = 4;
constexpr int kChannels = 12;
constexpr int kPhasePowerBox = 32; // phase channel k's active power is Text3(32 + k)

const QString kNoRanges =
    QStringLiteral("电压量程和电流量程须为正数,才能由功率算出功率因数！未发送相位校准命令");
const QString kVoltageLow = QStringLiteral("电压未过半量程");

const QStringList kPhaseNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = 13;
    d.values.push_back({box(0), QStringLiteral("开关量"), QString()});
    for (int c = 1; c <= kChannels; ++c) {
        d.values.push_back({box(2 * c - 1), QStringLiteral("I%1:").arg(c), QString()});
    }
    d.values.push_back({box(45), QStringLiteral("F:"), QString()});
    for (int c = 1; c <= kChannels; ++c) {
        d.values.push_back({box(2 * c), QStringLiteral("V%1:").arg(c), QString()});
    }
    d.values.push_back({QString(), QString(), QString()});
    for (int k = 0; k < kChannels; ++k) {
        d.values.push_back({box(33 + k),
                            QStringLiteral("P%1%2:").arg(kPhaseNames[k % 3]).arg(k / 3 + 1),
                            QString()});
    }
    PowerPanel::addBoxes(d.values, 25, kLoops, QStringLiteral("P%1总:"));
    PowerPanel::addBoxes(d.values, 46, kLoops, QStringLiteral("Q总%1:"));
    PowerPanel::addBoxes(d.values, 50, kLoops, QStringLiteral("COS总%1:"));
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, 29, kLoops, QStringLiteral("kWH%1:"));
    d.voltageRange = QStringLiteral("36");
    d.currentRange = QStringLiteral("5");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                            "单位:有功电量:kWH ,功率:W,频率:Hz");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

LoopPanelDesign loopDesign() {
    LoopPanelDesign d;
    d.name = QStringLiteral("Power3pLoop4Panel");
    d.title = Power3pLoop4Panel::kTitle;
    d.panel = panelDesign();
    d.singleChannelCaption = QStringLiteral("单路额定校正");
    d.phaseCaption = QStringLiteral("自动与手动相位调试  (输入60度相位角)");
    d.manualPhaseCaption = QStringLiteral("相位单路手动校准");
    d.relays = false;
    d.pauseAfterSkip = false;
    return d;
}

ReadBlock pollBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 73;
    block.timeoutMs = 3000;
    block.fields.push_back(switchInput(0, 0));
    for (int c = 1; c <= kChannels; ++c) {
        block.fields.push_back(amps(2 * (c - 1), 2 * c - 1));
        block.fields.push_back(volts(2 * (c - 1) + 1, 2 * c));
    }
    for (int l = 0; l < kLoops; ++l) {
        block.fields.push_back(threePhaseWatts(24 + l, 25 + l));
        block.fields.push_back(energy(28 + 2 * l, 29 + l));
        block.fields.push_back(threePhaseWatts(49 + l, 46 + l, Quantity::ReactivePower));
        block.fields.push_back(powerFactor(53 + l, 50 + l));
    }
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(watts(36 + k, 33 + k));
    }
    block.fields.push_back(hertz(48, 45, RegisterForm::MagnitudeOnly));
    return block;
}

} // namespace

Power3pLoop4Panel::Power3pLoop4Panel(Workbench& bench) : LoopPowerPanel(bench, loopDesign()) {
    addBlock(pollBlock());
    open();
}

double Power3pLoop4Panel::fullScalePower() const {
    return numberIn(kVoltageRange) * numberIn(kCurrentRange);
}

// A channel whose voltage is not above half the range is not on the bench; the others'
// power factor is their active power against full scale.
LoopPowerPanel::PhaseSource Power3pLoop4Panel::phaseSource(int channel) const {
    if (!(numberIn(box(2 * channel)) > 0.5 * numberIn(kVoltageRange))) {
        return kVoltageLow;
    }
    return numberIn(box(kPhasePowerBox + channel)) / fullScalePower();
}

bool Power3pLoop4Panel::canRunAutomatically() const {
    if (fullScalePower() > 0) {
        return true;
    }
    Prompter::instance().inform(kNoRanges, panel_text::kInputTitle, Prompter::Icon::Warning);
    return false;
}
