/*
 * Builds the panel for a two- or four-loop three-phase module on LoopPowerPanel. The design lays
 * out the boxes, two read blocks fill them, and two overrides give the loop phase calibration a
 * channel's displayed power factor. The first block covers registers 0 to 64 and the second starts
 * right after, at 0x0041, so the two requests together read one contiguous range.
 */
#include "panels/power/power3p_loop_panel.h"

#include "panels/power/power_fields.h"
#include "panels/power/sixty_degree_phase.h"

const QString Power3pLoopPanel::kTitle =
    QStringLiteral("QX-75677/75637   2路/4回路三相功率产品测试窗口");

namespace {

constexpr int kLoop3pLoops = 4;
constexpr int kLoop3pPhases = 12;
constexpr int kLoop3pFactorBox = 60; // phase channel k's power factor is Text3(60 + k)
constexpr std::uint16_t kLoop3pPhaseRead = 0x0041;

LoopPanelDesign loop3pLoopDesign() {
    using power_fields::box;
    LoopPanelDesign d{.name = QStringLiteral("Power3pLoopPanel"),
                      .title = Power3pLoopPanel::kTitle};
    std::vector<widgets::LabelledBox>& values = d.panel.values;
    d.panel.rows = 12;
    values.push_back({box(0), QStringLiteral("开关量:"), QString()});
    values.push_back({box(1), QStringLiteral("F:"), QString()});
    const QString phases[] = {QStringLiteral("VA:"), QStringLiteral("VB:"), QStringLiteral("VC:")};
    for (int p = 0; p < 3; ++p) {
        values.push_back({box(2 + p), phases[p], QString()});
    }
    // Seven blank entries follow the three voltages, and four more follow the energy boxes below.
    for (int i = 0; i < 7; ++i) {
        values.push_back({QString(), QString(), QString()});
    }
    PowerPanel::addBoxes(values, 5, kLoop3pPhases, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(values, 17, kLoop3pLoops, QStringLiteral("P%1总:"));
    PowerPanel::addBoxes(values, 21, kLoop3pLoops, QStringLiteral("Q%1总:"));
    PowerPanel::addBoxes(values, 25, kLoop3pLoops, QStringLiteral("C%1总:"));
    PowerPanel::addBoxes(values, 29, kLoop3pLoops, QStringLiteral("S%1总:"));
    PowerPanel::addBoxes(values, 33, kLoop3pLoops, QStringLiteral("kWH%1:"));
    PowerPanel::addBoxes(values, 37, kLoop3pLoops, QStringLiteral("kVarH%1:"));
    PowerPanel::addBoxes(values, 41, kLoop3pLoops, QStringLiteral("NkWH%1:"));
    PowerPanel::addBoxes(values, 45, kLoop3pLoops, QStringLiteral("NkVarH%1:"));
    for (int i = 0; i < kLoop3pLoops; ++i) {
        values.push_back({QString(), QString(), QString()});
    }
    LoopPowerPanel::addPhaseBoxes(values, 49, QStringLiteral("P"));
    LoopPowerPanel::addPhaseBoxes(values, 61, QStringLiteral("COS"));
    d.panel.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                                  "频率：Hz   功率：W   单位：有功电量：kWH ");
    return d;
}

ReadBlock loop3pLoopRead() {
    using namespace power_fields;
    ReadBlock block;
    block.start = 0x0000;
    block.count = 65;
    block.timeoutMs = 2000;
    // A failed loop read goes on instead of stopping.
    block.onFail = OnFail::Continue;
    block.fields.push_back(switchInput(0, 0));
    block.fields.push_back(hertz(1, 1, RegisterForm::MagnitudeOnly));
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(volts(2 + p, 2 + p));
    }
    for (int k = 0; k < kLoop3pPhases; ++k) {
        block.fields.push_back(amps(5 + k, 5 + k));
    }
    for (int l = 0; l < kLoop3pLoops; ++l) {
        block.fields.push_back(threePhaseWatts(17 + l, 17 + l));
        block.fields.push_back(threePhaseWatts(21 + l, 21 + l, Quantity::ReactivePower));
        block.fields.push_back(powerFactor(25 + l, 25 + l));
        block.fields.push_back(threePhaseWatts(29 + l, 29 + l, Quantity::ApparentPower));
    }
    // Sixteen sticky counters two registers apart from 33, with e / 4 choosing the kind. For
    // example, e = 5 reads register 43 into box 38 as reactive energy.
    for (int e = 0; e < 4 * kLoop3pLoops; ++e) {
        block.fields.push_back(energy(33 + 2 * e, 33 + e, true, totalEnergy(e / kLoop3pLoops)));
    }
    return block;
}

// The per-phase read keeps its own reply cells, so a failed loop read never redraws the
// energies from this read's bytes.
ReadBlock loop3pPhaseRead() {
    using namespace power_fields;
    ReadBlock block;
    block.start = kLoop3pPhaseRead;
    block.count = 36;
    block.timeoutMs = 1000;
    // Rebases absolute registers to this block: power register 65 + k becomes 66 + k - 65 = 1 + k,
    // and power factor 77 + k becomes 13 + k. The 24 fields therefore use the first 24 of the 36
    // registers read.
    const auto local = [](Field field) {
        field.reg -= kLoop3pPhaseRead;
        return field;
    };
    for (int k = 0; k < kLoop3pPhases; ++k) {
        block.fields.push_back(local(watts(65 + k, 49 + k)));
        block.fields.push_back(local(powerFactor(77 + k, 61 + k)));
    }
    return block;
}

} // namespace

Power3pLoopPanel::Power3pLoopPanel(Workbench& bench) : LoopPowerPanel(bench, loop3pLoopDesign()) {
    addBlock(loop3pLoopRead());
    addBlock(loop3pPhaseRead());
    open();
}

LoopPowerPanel::PhaseSource Power3pLoopPanel::phaseSource(int channel) const {
    // Channel k, counted from 1, reads box 60 + k, the k-th power factor box from 61.
    return numberIn(power_fields::box(kLoop3pFactorBox + channel));
}

bool Power3pLoopPanel::acceptsSelectedChannel(int channel) const {
    // A channel is accepted only when sixty_degree::confirmReading accepts the text in its power
    // factor box.
    return sixty_degree::confirmReading(textOf(power_fields::box(kLoop3pFactorBox + channel)));
}
