#include "panels/power/power3p_loop_panel.h"

#include "panels/power/power_fields.h"
#include "panels/power/sixty_degree_phase.h"
#include "workbench/prompter.h"

using namespace power_fields;

const QString Power3pLoopPanel::kTitle =
    QStringLiteral("QX-75677/75637   2路/4回路三相功率产品测试窗口");

namespace {

constexpr int kLoops = 4;
constexpr int kPhases = 12;
constexpr int kFactorBox = 60; // phase channel k's power factor is Text3(60 + k)
constexpr std::uint16_t kPhaseRead = 0x0041;

const QString kNotAtSixty = QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！");
const QString kPhaseTitle = QStringLiteral("调试错误提示");

const QStringList kPhaseNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

void addPhaseBoxes(std::vector<widgets::LabelledBox>& boxes, int first, const QString& prefix) {
    for (int k = 0; k < kPhases; ++k) {
        boxes.push_back({box(first + k),
                         QStringLiteral("%1%2%3:").arg(prefix, kPhaseNames[k % 3]).arg(k / 3 + 1),
                         QString()});
    }
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = 12;
    d.values.push_back({box(0), QStringLiteral("开关量:"), QString()});
    d.values.push_back({box(1), QStringLiteral("F:"), QString()});
    for (int p = 0; p < 3; ++p) {
        d.values.push_back({box(2 + p), QStringLiteral("V%1:").arg(kPhaseNames[p]), QString()});
    }
    for (int i = 0; i < 7; ++i) {
        d.values.push_back({QString(), QString(), QString()});
    }
    PowerPanel::addBoxes(d.values, 5, kPhases, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 17, kLoops, QStringLiteral("P%1总:"));
    PowerPanel::addBoxes(d.values, 21, kLoops, QStringLiteral("Q%1总:"));
    PowerPanel::addBoxes(d.values, 25, kLoops, QStringLiteral("C%1总:"));
    PowerPanel::addBoxes(d.values, 29, kLoops, QStringLiteral("S%1总:"));
    PowerPanel::addBoxes(d.values, 33, kLoops, QStringLiteral("kWH%1:"));
    PowerPanel::addBoxes(d.values, 37, kLoops, QStringLiteral("kVarH%1:"));
    PowerPanel::addBoxes(d.values, 41, kLoops, QStringLiteral("NkWH%1:"));
    PowerPanel::addBoxes(d.values, 45, kLoops, QStringLiteral("NkVarH%1:"));
    for (int i = 0; i < kLoops; ++i) {
        d.values.push_back({QString(), QString(), QString()});
    }
    addPhaseBoxes(d.values, 49, QStringLiteral("P"));
    addPhaseBoxes(d.values, 61, QStringLiteral("COS"));
    d.voltageRange = QStringLiteral("36");
    d.currentRange = QStringLiteral("5");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                            "频率：Hz   功率：W   单位：有功电量：kWH ");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

LoopPanelDesign loopDesign() {
    LoopPanelDesign d;
    d.name = QStringLiteral("Power3pLoopPanel");
    d.title = Power3pLoopPanel::kTitle;
    d.panel = panelDesign();
    d.singleChannelCaption = QStringLiteral("单路校正");
    d.phaseCaption = QStringLiteral("相位调试(60度)");
    d.manualPhaseCaption = QStringLiteral("相位手动");
    return d;
}

ReadBlock loopRead() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 65;
    block.timeoutMs = 2000;
    block.onFail = OnFail::Continue;
    block.fields.push_back(switchInput(0, 0));
    block.fields.push_back(hertz(1, 1, RegisterForm::MagnitudeOnly));
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(volts(2 + p, 2 + p));
    }
    for (int k = 0; k < kPhases; ++k) {
        block.fields.push_back(amps(5 + k, 5 + k));
    }
    for (int l = 0; l < kLoops; ++l) {
        block.fields.push_back(threePhaseWatts(17 + l, 17 + l));
        block.fields.push_back(threePhaseWatts(21 + l, 21 + l, Quantity::ReactivePower));
        block.fields.push_back(powerFactor(25 + l, 25 + l));
        block.fields.push_back(threePhaseWatts(29 + l, 29 + l, Quantity::ApparentPower));
    }
    for (int e = 0; e < 4 * kLoops; ++e) {
        block.fields.push_back(energy(33 + 2 * e, 33 + e, true, totalEnergy(e / kLoops)));
    }
    return block;
}

// The per-phase read keeps its own reply cells, so a failed loop read never redraws the
// energies from this read's bytes.
ReadBlock phaseRead() {
    ReadBlock block;
    block.start = kPhaseRead;
    block.count = 36;
    block.timeoutMs = 1000;
    const auto local = [](Field field) {
        field.reg -= kPhaseRead;
        return field;
    };
    for (int k = 0; k < kPhases; ++k) {
        block.fields.push_back(local(watts(65 + k, 49 + k)));
        block.fields.push_back(local(powerFactor(77 + k, 61 + k)));
    }
    return block;
}

} // namespace

Power3pLoopPanel::Power3pLoopPanel(Workbench& bench) : LoopPowerPanel(bench, loopDesign()) {
    addBlock(loopRead());
    addBlock(phaseRead());
    open();
}

LoopPowerPanel::PhaseSource Power3pLoopPanel::phaseSource(int channel) const {
    return numberIn(box(kFactorBox + channel));
}

bool Power3pLoopPanel::acceptsSelectedChannel(int channel) const {
    if (sixty_degree::acceptsReading(textOf(box(kFactorBox + channel)))) {
        return true;
    }
    Prompter::instance().inform(kNotAtSixty, kPhaseTitle);
    return false;
}
