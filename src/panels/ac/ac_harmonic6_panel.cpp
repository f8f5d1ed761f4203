/*
 * Builds the window of the six-channel harmonic module on the three-phase meter framework.
 * acHarmonic6Design supplies the 31 labelled boxes, the range values and the calibration settings.
 * acHarmonic6PollBlock turns one 38-register read into the per-phase and total quantities. The
 * constructor adds that block and two write buttons, then opens the window. Energy counters go
 * through acHarmonic6Counter rather than the range-scaled helpers, so they show thousandths of a
 * kilowatt-hour whatever the range boxes hold.
 */
#include "panels/ac/ac_harmonic6_panel.h"

#include "panels/framework/commands/module_writes.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString AcHarmonic6Panel::kTitle = QStringLiteral("75519H 6路谐波型产品测试窗口");

namespace {

// Register count of the poll; the highest field register used is 37, phase C's energy counter (32
// + 2 × 2, plus one).
constexpr int kAcHarmonic6Registers = 38;
constexpr int kAcHarmonic6PollTimeoutMs = 400;

ThreePhaseMeterDesign acHarmonic6Design() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("AcHarmonic6Panel");
    d.title = AcHarmonic6Panel::kTitle;
    d.commandText = QStringLiteral("6C");
    d.secondZero = false;
    d.zeroAndPhaseInit = false;
    d.ratedAwaited = 60;
    d.ratedEcho = QStringLiteral(" 1A 31 =>");
    const QString labels[] = {
        QStringLiteral("A相电压:"),   QStringLiteral("B相电压:"),   QStringLiteral("C相电压:"),
        QStringLiteral("A相电流:"),   QStringLiteral("B相电流:"),   QStringLiteral("C相电流:"),
        QStringLiteral("频率A:"),     QStringLiteral("频率B:"),     QStringLiteral("频率C:"),
        QStringLiteral("Pa:"),        QStringLiteral("Pb:"),        QStringLiteral("Pc:"),
        QStringLiteral("COSA:"),      QStringLiteral("COSB:"),      QStringLiteral("COSC:"),
        QStringLiteral("总有功:"),    QStringLiteral("总无功:"),    QStringLiteral("功率因数:"),
        QStringLiteral("+kWH:"),      QStringLiteral("+kVarH:"),    QStringLiteral("-kWH:"),
        QStringLiteral("-kVarH:"),    QStringLiteral("QA:"),        QStringLiteral("QB:"),
        QStringLiteral("QC:"),        QStringLiteral("视在功率A:"), QStringLiteral("视在功率B:"),
        QStringLiteral("视在功率C:"), QStringLiteral("+kWHA:"),     QStringLiteral("+kWHB:"),
        QStringLiteral("+kWHC:"),
    };
    // Box i gets label i, so the order of the labels is the box order the poll block relies on:
    // voltages in boxes 0-2, reactive powers QA-QC in 22-24, per-phase forward energies in 28-30.
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
        d.panel.values.push_back({box(i), labels[i], QString()});
    }
    d.panel.rows = 8;
    d.panel.voltageRange = QStringLiteral("250");
    d.panel.currentRange = QStringLiteral("5");
    d.panel.note = QStringLiteral(
        " 线性测试为自动跟踪    频率：Hz  功率：W  无功电量：Kvar/h  单位：有功电量：kWH ");
    d.panel.pointLists = PowerPanelDesign::PointLists::Linear;
    // Three triples ordered by phase A, B, C: the voltage boxes, the current boxes and the COS
    // boxes 12-14.
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(12), box(13), box(14)}};
    return d;
}

// An energy counter in thousandths of a kilowatt-hour, top bit of the high register ignored,
// not scaled by the ranges.
Field acHarmonic6Counter(int reg, int box, bool sticky,
                         Quantity quantity = Quantity::ActiveEnergy) {
    Field field;
    field.quantity = quantity;
    // The counter is read from the register after `reg`, so reg 32 reads register 33.
    field.reg = reg + 1;
    field.form = RegisterForm::Magnitude31;
    // A raw count of 12345 shows as 12.345.
    field.scale = Scale::divideBy(1000);
    field.display = DisplayForm::Fixed;
    field.box = power_fields::box(box);
    field.sticky = sticky;
    return field;
}

ReadBlock acHarmonic6PollBlock() {
    ReadBlock block = threePhasePoll(kAcHarmonic6Registers, kAcHarmonic6PollTimeoutMs);
    // p runs over phases A, B, C; with p = 2 the fields land in boxes 8, 11, 14, 24, 27 and 30,
    // the last from register 37.
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(hertz(6 + p, 6 + p));
        block.fields.push_back(watts(9 + p, 9 + p));
        block.fields.push_back(powerFactor(12 + p, 12 + p));
        // Registers and boxes part here: reactive powers come from registers 26-28 into boxes
        // 22-24, apparent powers from 29-31 into 25-27.
        block.fields.push_back(watts(26 + p, 22 + p, Quantity::ReactivePower));
        block.fields.push_back(watts(29 + p, 25 + p, Quantity::ApparentPower));
        block.fields.push_back(acHarmonic6Counter(32 + 2 * p, 28 + p, false));
    }
    block.fields.push_back(threePhaseWatts(15, 15));
    block.fields.push_back(threePhaseWatts(16, 16, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(17, 17));
    // The four totals are shown from whatever cells the last full-length reply left.
    for (int e = 0; e < 4; ++e) {
        // e from 0 to 3 reads registers 19, 21, 23 and 25 into boxes 18-21, each with the quantity
        // totalEnergy(e) gives, and sticky unlike the per-phase counters.
        block.fields.push_back(acHarmonic6Counter(18 + 2 * e, 18 + e, true, totalEnergy(e)));
    }
    return block;
}

} // namespace

AcHarmonic6Panel::AcHarmonic6Panel(Workbench& bench)
    : ThreePhaseMeterPanel(bench, acHarmonic6Design()) {
    // The poll block and both buttons are in place before open() runs.
    addBlock(acHarmonic6PollBlock());
    addCommand(QStringLiteral("Command5"), QStringLiteral("量程值写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0080, 6, 500, 6});
    });
    open();
}
