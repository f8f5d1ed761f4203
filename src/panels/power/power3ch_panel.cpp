/*
 * Builds the test panel for a three-channel power module on ThreePhaseMeterPanel. It supplies a
 * design of labelled box groups, one poll block that adds powers, signed readings, power factors
 * and frequency, and a button that writes the entered ranges to the module.
 */
#include "panels/power/power3ch_panel.h"

#include "panels/framework/commands/module_writes.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString Power3chPanel::kTitle = QStringLiteral("77519产品测试窗口");

namespace {

ThreePhaseMeterDesign power3chDesign() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Power3chPanel");
    d.title = Power3chPanel::kTitle;
    d.phasesAbOnlyBox = true;
    PowerPanel::addBoxes(d.panel.values, 0, 3, QStringLiteral("电压%1:"));
    PowerPanel::addBoxes(d.panel.values, 3, 3, QStringLiteral("电流%1:"));
    PowerPanel::addBoxes(d.panel.values, 6, 3, QStringLiteral("功率%1:"));
    PowerPanel::addBoxes(d.panel.values, 9, 3, QStringLiteral("带符号电压%1:"));
    PowerPanel::addBoxes(d.panel.values, 12, 3, QStringLiteral("带符号电流%1:"));
    PowerPanel::addBoxes(d.panel.values, 15, 3, QStringLiteral("带符号功率%1:"));
    PowerPanel::addBoxes(d.panel.values, 19, 3, QStringLiteral("功率因数%1:"));
    d.panel.values.push_back({box(18), QStringLiteral("频率:"), QString()});
    d.panel.rows = 3;
    d.panel.voltageRange = QStringLiteral("250");
    d.panel.currentRange = QStringLiteral("5");
    d.panel.note = QStringLiteral("量程值只代表软件上运算系数，不代表改变产品量程");
    d.panel.pointLists = PowerPanelDesign::PointLists::None;
    // Groups the voltage, current and power factor boxes as three triples, one box per channel.
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(19), box(20), box(21)}};
    return d;
}

ReadBlock power3chPollBlock() {
    // Box indexes equal register numbers here. For example, channel c's signed power is register
    // 15 + c into box 15 + c, and frequency sits at 18, between the signed powers and the power
    // factors at 19 to 21.
    ReadBlock block = threePhasePoll(22, 400);
    for (int c = 0; c < 3; ++c) {
        block.fields.push_back(watts(6 + c, 6 + c));
        block.fields.push_back(signedVolts(9 + c, 9 + c));
        block.fields.push_back(signedAmps(12 + c, 12 + c));
        block.fields.push_back(watts(15 + c, 15 + c));
        block.fields.push_back(powerFactor(19 + c, 19 + c));
    }
    block.fields.push_back(hertz(18, 18));
    return block;
}

} // namespace

Power3chPanel::Power3chPanel(Workbench& bench) : ThreePhaseMeterPanel(bench, power3chDesign()) {
    addBlock(power3chPollBlock());
    // The range write uses the FollowBank bank choice, while the seven-channel panel uses the
    // fixed bank.
    addCommand(QStringLiteral("Command5"), QStringLiteral("量程值写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    open();
}
