/*
 * Sets up a ThreePhaseMeterPanel for the six-channel AC modules. The design names seven value
 * boxes (three voltages, three currents and the frequency), the two default ranges and linear
 * point lists, and the poll block reads seven registers. A QuantityCheck built over the same boxes
 * is handed the poll block and returns the block that is added. A row under the values holds a
 * button that writes the power meter's code into the module's model code tail.
 */
#include "panels/ac/ac6_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString Ac6Panel::kTitle = QStringLiteral("QX-75518/75513/75519 6路交流采集模块产品测试窗口");

namespace {

constexpr int kAc6Registers = 7;
constexpr int kAc6PollTimeoutMs = 300;
// The three-phase power meter reads the same registers; with this code the module opens there.
const QString kPowerMeterCode = QStringLiteral("755978");

ThreePhaseMeterDesign ac6Design() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Ac6Panel");
    d.title = Ac6Panel::kTitle;
    d.commandText = QStringLiteral("6C");
    const QString labels[] = {
        QStringLiteral("第一路:"), QStringLiteral("第二路:"), QStringLiteral("第三路:"),
        QStringLiteral("第四路:"), QStringLiteral("第五路:"), QStringLiteral("第六路:"),
        QStringLiteral("频率:"),
    };
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
        d.panel.values.push_back({box(i), labels[i], QString()});
    }
    d.panel.rows = kAc6Registers;
    d.panel.voltageRange = QStringLiteral("250");
    d.panel.currentRange = QStringLiteral("5");
    d.panel.voltageRangeLabel = QStringLiteral("1－3量程:");
    d.panel.currentRangeLabel = QStringLiteral("4－6量程:");
    d.panel.note = QStringLiteral(" 线性测试为自动跟踪");
    d.panel.pointLists = PowerPanelDesign::PointLists::Linear;
    // Voltage boxes 0-2 and current boxes 3-5 form the first two groups, and the third group stays
    // empty.
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {}};
    return d;
}

// The check by quantity over the panel's own boxes: the voltage channels, the current channels
// and the frequency; the module computes no powers.
QuantityCheckLayout ac6CheckLayout() {
    QuantityCheckLayout l;
    l.voltages = checklayout::channels({box(0), box(1), box(2)});
    l.currents = checklayout::channels({box(3), box(4), box(5)}, 4);
    l.frequency = box(6);
    return l;
}

ReadBlock ac6PollBlock() {
    ReadBlock block = threePhasePoll(kAc6Registers, kAc6PollTimeoutMs);
    // hertz(6, 6) maps register 6 to box 6, the seventh box, the one labelled as the frequency.
    block.fields.push_back(hertz(6, 6));
    return block;
}

} // namespace

Ac6Panel::Ac6Panel(Workbench& bench) : ThreePhaseMeterPanel(bench, ac6Design()) {
    addBlock((new QuantityCheck(this, ac6CheckLayout()))->checking(ac6PollBlock()));

    auto* recode = new QHBoxLayout;
    recode->addWidget(widgets::caption(
        this, QStringLiteral(
                  "三路电压电流组合产品可当三路功率产品测量显示，请把产品软件型号改为755978")));
    QPushButton* write =
        widgets::button(this, QStringLiteral("Command8"), QStringLiteral("修改755978"));
    // Each click writes kPowerMeterCode through module_writes; nothing else on the panel changes.
    connect(write, &QPushButton::clicked, this,
            [this] { module_writes::writeModelCodeTail(*this, kPowerMeterCode); });
    recode->addWidget(write);
    recode->addStretch();
    // The row goes under the value column that the base class built.
    valueColumn()->addLayout(recode);
    open();
}
