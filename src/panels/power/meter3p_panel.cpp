/*
 * Builds the panel for a three-phase four-wire meter without an alarm relay on top of
 * ThreePhaseMeterPanel. It describes twenty-six value boxes and reads them in a single 36-register
 * poll. It adds a range write, a write of the model code 755198 and an energy clear.
 */
#include "panels/power/meter3p_panel.h"

#include "panels/framework/commands/module_writes.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString Meter3pPanel::kTitle = QStringLiteral("75597产品测试窗口");

namespace {

// The model code written by Command8, whose button text repeats it.
const QString kModelCode = QStringLiteral("755198");

ThreePhaseMeterDesign threePhaseMeterDesign() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Meter3pPanel");
    d.title = Meter3pPanel::kTitle;
    d.phasesAbOnlyBox = true;
    const QString labels[] = {
        QStringLiteral("A相电压:"),    QStringLiteral("B相电压:"),    QStringLiteral("C相电压:"),
        QStringLiteral("A相电流:"),    QStringLiteral("B相电流:"),    QStringLiteral("C相电流:"),
        QStringLiteral("频率:"),       QStringLiteral("Pa:"),         QStringLiteral("Pb:"),
        QStringLiteral("Pc:"),         QStringLiteral("PFa:"),        QStringLiteral("PFb:"),
        QStringLiteral("PFc:"),        QStringLiteral("总有功功率:"), QStringLiteral("总无功功率:"),
        QStringLiteral("总功率因数:"), QStringLiteral("+kWh:"),       QStringLiteral("+kVarh:"),
        QStringLiteral("-kWh:"),       QStringLiteral("-kVarh:"),     QStringLiteral("QA:"),
        QStringLiteral("QB:"),         QStringLiteral("QC:"),         QStringLiteral("A相+kWh:"),
        QStringLiteral("B相+kWh:"),    QStringLiteral("C相+kWh:"),
    };
    // Twenty-six labels in seven rows give four columns of 7, 7, 7 and 5.
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
        d.panel.values.push_back({box(i), labels[i], QString()});
    }
    d.panel.rows = 7;
    d.panel.voltageRange = QStringLiteral("250");
    d.panel.currentRange = QStringLiteral("5");
    d.panel.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.panel.pointLists = PowerPanelDesign::PointLists::None;
    // The power-factor group is boxes 10-12, one later than on the other three-phase panels,
    // because frequency sits in box 6 here.
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(10), box(11), box(12)}};
    return d;
}

ReadBlock threePhaseMeterPollBlock() {
    // Reads 36 registers with a 400 ms timeout; the last phase energy, energy(34, 25), takes
    // registers 34-35.
    ReadBlock block = threePhasePoll(36, 400);
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(watts(7 + p, 7 + p));
        block.fields.push_back(powerFactor(10 + p, 10 + p));
        // Phase reactive powers sit in registers 24-26, right after the four total energies in
        // registers 16-23, and go to boxes 20-22.
        block.fields.push_back(watts(24 + p, 20 + p, Quantity::ReactivePower));
        // The phase energies wait for a complete reply; the totals below are redrawn anyway.
        block.fields.push_back(energy(30 + 2 * p, 23 + p, false));
    }
    block.fields.push_back(hertz(6, 6));
    // The totals use threePhaseWatts, unlike the phase powers above, which use plain watts.
    block.fields.push_back(threePhaseWatts(13, 13));
    block.fields.push_back(threePhaseWatts(14, 14, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(15, 15));
    addTotalEnergies(block, 16, 16);
    return block;
}

} // namespace

Meter3pPanel::Meter3pPanel(Workbench& bench)
    : ThreePhaseMeterPanel(bench, threePhaseMeterDesign()) {
    addBlock(threePhaseMeterPollBlock());
    addCommand(QStringLiteral("Command5"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    addCommand(QStringLiteral("Command8"), QStringLiteral("写入型号755198"),
               [this] { module_writes::writeModelCodeTail(*this, kModelCode); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0080, 6, 500, 6});
    });
    open();
}
