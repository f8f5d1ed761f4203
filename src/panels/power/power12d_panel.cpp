/*
 * Builds the test panel for a twelve-channel module that is read as four three-phase groups. A
 * design lays out the value boxes, three read blocks fill them, and a setup hands the channel
 * buttons, the rated-calibration expectations, the reset and the energy-clear frame to
 * Power12Panel. Box indexes are shared between the design and the blocks, so each field's box must
 * name a cell the design created. Register numbers in the second block are rebased to that block's
 * start. The constructor adds the blocks in register order and opens the panel only after all
 * three are in place.
 */
#include "panels/power/power12d_panel.h"

#include "panels/framework/decoding/register_decoding.h"
#include "panels/power/power12_commands.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString Power12DPanel::kTitle = QStringLiteral("QX-75677A 12路单相功率产品测试窗口");

namespace {

constexpr int kPhases = 12;
constexpr int kGroups = 4;
constexpr std::uint16_t kPower12dSecondBlock = 0x0068;
constexpr std::uint16_t kAngleBlock = 0x0100;
// The box name is written out as a string so the first block can list it under shows and set its
// text from the reply callback, which captures nothing but the panel.
const QString kSequenceBox = QStringLiteral("Text3(0)");

// The phase letter comes from i % 3 and the group number from i / 3 + 1, so channels run A1, B1,
// C1, A2 and so on; for example, i = 7 gives B3 and i = 11 gives C4.
QString phaseName(int i) {
    return QStringLiteral("%1%2").arg(QChar(u'A' + i % 3)).arg(i / 3 + 1);
}

// Appends twelve consecutive boxes from first, one per channel in phaseName order, with the
// channel name filled into format.
void addPhaseBoxes(PowerPanelDesign& d, int first, const QString& format) {
    for (int i = 0; i < kPhases; ++i) {
        d.values.push_back({box(first + i), format.arg(phaseName(i)), QString()});
    }
}

PowerPanelDesign power12dPanelDesign() {
    // Each group of boxes starts where the previous one ended: 5 + 12 = 17 for the group totals,
    // 17 + 8 * 4 = 49 for per-channel power, 85 for the line voltages, 136 for the vector sums,
    // and 144 + 12 = 156 as the end of the angles.
    PowerPanelDesign d;
    d.rows = 20;
    d.values.push_back({box(0), QStringLiteral("相序:"), QString()});
    d.values.push_back({box(1), QStringLiteral("频率:"), QString()});
    for (int p = 0; p < 3; ++p) {
        d.values.push_back({box(2 + p), QStringLiteral("U%1:").arg(QChar(u'A' + p)), QString()});
    }
    addPhaseBoxes(d, 5, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 17, kGroups, QStringLiteral("P总%1:"));
    PowerPanel::addBoxes(d.values, 21, kGroups, QStringLiteral("Q总%1:"));
    PowerPanel::addBoxes(d.values, 25, kGroups, QStringLiteral("PF总%1:"));
    PowerPanel::addBoxes(d.values, 29, kGroups, QStringLiteral("S总%1:"));
    PowerPanel::addBoxes(d.values, 33, kGroups, QStringLiteral("+kWh%1:"));
    PowerPanel::addBoxes(d.values, 37, kGroups, QStringLiteral("+kVarh%1:"));
    PowerPanel::addBoxes(d.values, 41, kGroups, QStringLiteral("-kWh%1:"));
    PowerPanel::addBoxes(d.values, 45, kGroups, QStringLiteral("-kVarh%1:"));
    addPhaseBoxes(d, 49, QStringLiteral("P%1:"));
    addPhaseBoxes(d, 61, QStringLiteral("PF%1:"));
    addPhaseBoxes(d, 73, QStringLiteral("Q%1:"));
    const QString lines[] = {QStringLiteral("UAB:"), QStringLiteral("UBC:"),
                             QStringLiteral("UCA:")};
    for (int i = 0; i < 3; ++i) {
        d.values.push_back({box(85 + i), lines[i], QString()});
    }
    addPhaseBoxes(d, 88, QStringLiteral("+kWh%1:"));
    addPhaseBoxes(d, 100, QStringLiteral("+kVarh%1:"));
    addPhaseBoxes(d, 112, QStringLiteral("-kWh%1:"));
    addPhaseBoxes(d, 124, QStringLiteral("-kVarh%1:"));
    d.values.push_back({box(136), QStringLiteral("U矢量和:"), QString()});
    PowerPanel::addBoxes(d.values, 137, kGroups, QStringLiteral("I矢量和%1:"));
    for (int i = 0; i < 3; ++i) {
        // Only phaseName(0) to phaseName(2) are used here, so the voltage angles carry the first
        // group's names A1, B1 and C1.
        d.values.push_back({box(141 + i), QStringLiteral("∠U%1:").arg(phaseName(i)), QString()});
    }
    addPhaseBoxes(d, 144, QStringLiteral("∠I%1:"));
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("10");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::None;
    return d;
}

// Like the shared power_fields helpers, this adds one to reg because fields count registers from
// 1. It lets the caller choose decimals and quantity, and it sets no range boxes; callers add
// those through power12dWithRanges or directly.
Field power12dField(int reg, int box, RegisterForm form, Scale scale, DisplayForm display,
                    int decimals = 4, Quantity quantity = Quantity::FromRange) {
    Field field;
    field.quantity = quantity;
    field.reg = reg + 1;
    field.form = form;
    field.scale = scale;
    field.display = display;
    field.decimals = decimals;
    field.box = power_fields::box(box);
    return field;
}

// Sets the voltage range box as the first range and the current range box as the second.
Field power12dWithRanges(Field field) {
    field.range = kVoltageRange;
    field.secondRange = kCurrentRange;
    return field;
}

// Group totals: magnitudes of three times full-scale power, plain.
Field groupTotal(int reg, int box, Quantity quantity) {
    return power12dWithRanges(power12dField(reg, box, RegisterForm::MagnitudeOnly,
                                            Scale::threePhasePower(), DisplayForm::Plain, 4,
                                            quantity));
}

Field signedPower(int reg, int box, Quantity quantity) {
    return power12dWithRanges(power12dField(reg, box, RegisterForm::TwosComplement, Scale::power(),
                                            DisplayForm::SignedFixed, 4, quantity));
}

// The energies of each set come in the order +kWh, +kvarh, -kWh, -kvarh, `perKind` of each.
Field power12dCounter(int reg, int box, int index, int perKind) {
    // Counters are Magnitude31 values divided by 1000 and need no range box. index / perKind picks
    // the kind: with perKind 4, index 6 gives 1, a reactive +kvarh counter; with perKind 12, index
    // 6 gives 0, an active +kWh counter.
    return power12dField(reg, box, RegisterForm::Magnitude31, Scale::divideBy(1000),
                         DisplayForm::Fixed, 4, totalEnergy(index / perKind));
}

// Signed voltages; the vector sums of the currents take the voltage range too, as the module's
// register map gives them.
Field signedVolts(int reg, int box) {
    Field field = power12dField(reg, box, RegisterForm::TwosComplement, Scale::range(),
                                DisplayForm::SignedFixed);
    field.range = kVoltageRange;
    return field;
}

// Rebases an absolute register to its block. With start 0x0068 (104), register 104 becomes 104 + 1
// - 104 = 1, the first register of that block's reply.
Field local(Field field, std::uint16_t start) {
    field.reg -= start;
    return field;
}

// Every block built here accepts a reply at least count registers long and goes on when a read
// fails. pauseBeforeMs sets a wait before the request.
ReadBlock atLeast(std::uint16_t start, std::uint16_t count, int timeoutMs, int pauseBeforeMs) {
    ReadBlock block;
    block.start = start;
    block.count = count;
    block.timeoutMs = timeoutMs;
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.pauseBeforeMs = pauseBeforeMs;
    return block;
}

// Only codes 1 and 2 have their own texts; zero and any other value fall to the third text.
QString sequenceText(std::uint16_t code) {
    switch (code) {
    case 1:
        return QStringLiteral("正序");
    case 2:
        return QStringLiteral("错序");
    default:
        return QStringLiteral("无信号");
    }
}

ReadBlock power12dFirstBlock(PanelWindow* panel) {
    // 104 registers from 0x0000 end just before 0x0068, where the second block starts.
    ReadBlock block = atLeast(0x0000, 104, 5000, 0);
    block.successCounter = QStringLiteral("Labtx1");
    block.fields.push_back(hertz(1, 1, RegisterForm::MagnitudeOnly));
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(volts(2 + p, 2 + p));
    }
    // For channel i, the current is at register 5 + i, active power at 65 + i, power factor at 77
    // + i and reactive power at 89 + i. For example, B2 (i = 4) reads registers 9, 69, 81 and 93
    // into boxes 9, 53, 65 and 77.
    for (int i = 0; i < kPhases; ++i) {
        block.fields.push_back(amps(5 + i, 5 + i));
        block.fields.push_back(signedPower(65 + i, 49 + i, Quantity::ActivePower));
        block.fields.push_back(power12dField(77 + i, 61 + i, RegisterForm::TwosComplement,
                                             Scale::ratio(), DisplayForm::SignedFixed, 4,
                                             Quantity::PowerFactor));
        block.fields.push_back(signedPower(89 + i, 73 + i, Quantity::ReactivePower));
    }
    for (int g = 0; g < kGroups; ++g) {
        block.fields.push_back(groupTotal(17 + g, 17 + g, Quantity::ActivePower));
        block.fields.push_back(groupTotal(21 + g, 21 + g, Quantity::ReactivePower));
        // Group power factors, unlike per-channel ones, are unsigned magnitudes divided by 1000,
        // not twos-complement ratios.
        block.fields.push_back(power12dField(25 + g, 25 + g, RegisterForm::MagnitudeOnly,
                                             Scale::divideBy(1000), DisplayForm::Plain, 4,
                                             Quantity::PowerFactor));
        block.fields.push_back(groupTotal(29 + g, 29 + g, Quantity::ApparentPower));
    }
    // Counters are spaced two registers apart, so e = 15 reads from register 63 into box 48. The
    // sixteen counters cover registers 33 to 64 and boxes 33 to 48.
    for (int e = 0; e < 4 * kGroups; ++e) {
        block.fields.push_back(power12dCounter(33 + 2 * e, 33 + e, e, kGroups));
    }
    // The line voltages are signed and come from registers 101 to 103 into boxes 85 to 87.
    for (int i = 0; i < 3; ++i) {
        block.fields.push_back(signedVolts(101 + i, 85 + i));
    }
    block.shows.push_back({kSequenceBox, Quantity::State});
    // Once a reply is accepted, decodes position 1 of its data as unsigned and shows the matching
    // text in the sequence box. A failed decode counts as 0 and therefore shows the third text.
    block.onAccepted = [panel](const BlockReply& reply) {
        const auto code = decodeRegister(reply.data, 1, RegisterForm::Unsigned);
        panel->setTextOf(kSequenceBox, sequenceText(code ? code->magnitude : 0));
    };
    return block;
}

ReadBlock power12dSecondBlock() {
    // 101 registers from 0x0068 reach register 204, the last of the five vector sums, with a 50 ms
    // pause before the request.
    ReadBlock block = atLeast(kPower12dSecondBlock, 101, 3000, 50);
    // These are 48 counters, 12 of each kind, two registers apart from 104. For example, e = 13
    // reads register 130, rebased to 27, into box 101, the second +kVarh box.
    for (int e = 0; e < 4 * kPhases; ++e) {
        block.fields.push_back(
            local(power12dCounter(104 + 2 * e, 88 + e, e, kPhases), kPower12dSecondBlock));
    }
    // The vector sums come from registers 200 to 204 into boxes 136 to 140: the voltage sum first,
    // then the four current sums.
    for (int v = 0; v < 5; ++v) {
        block.fields.push_back(local(signedVolts(200 + v, 136 + v), kPower12dSecondBlock));
    }
    return block;
}

ReadBlock angleBlock() {
    // Reads 18 registers but decodes only the first 15, and it has no success counter. The field
    // numbers a are already relative to this block, so local is not needed.
    ReadBlock block = atLeast(kAngleBlock, 18, 5000, 50);
    block.successCounter.clear();
    for (int a = 0; a < 15; ++a) {
        // The angles are twos complement divided by 100 and shown with two decimals. Boxes 141 to
        // 143 hold the voltage angles and 144 to 155 the current angles.
        block.fields.push_back(power12dField(a, 141 + a, RegisterForm::TwosComplement,
                                             Scale::divideBy(100), DisplayForm::SignedFixed, 2,
                                             Quantity::Angle));
    }
    return block;
}

std::vector<ChannelButton> power12dChannelButtons() {
    // The codes skip every fourth value, so channel k sends k + k / 3; for example, k = 6 sends 8
    // and k = 11 sends 14. Captions run I1 to I9, then bare numbers 10 to 12.
    const int values[kPhases] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    std::vector<ChannelButton> buttons;
    for (int k = 0; k < kPhases; ++k) {
        const QString caption = k < 9 ? QStringLiteral("I%1").arg(k + 1) : QString::number(k + 1);
        buttons.push_back(
            {QStringLiteral("ComI%1").arg(k + 1), caption, QString::number(values[k])});
    }
    return buttons;
}

Power12Setup power12dPanelSetup() {
    Power12Setup setup;
    setup.name = QStringLiteral("Power12DPanel");
    setup.title = Power12DPanel::kTitle;
    setup.differences.allRatedAwaited = 144;
    setup.differences.allRatedTimeoutMs = 25000;
    setup.differences.allRatedEchoWithAddress = false;
    setup.channelButtons = power12dChannelButtons();
    // 55 03 00 is also the phase command of channel 0: the module's own frame, kept as it is.
    setup.initialValues =
        power12_commands::initialValues(QStringLiteral("所有值置初始值"), 0x03, 80, 10000);
    setup.energyClear = {0x00E0, 8, 500, 8};
    return setup;
}

} // namespace

// The blocks are added before open() so they exist when the panel opens. The first block gets this
// panel so its callback can set the sequence text.
Power12DPanel::Power12DPanel(Workbench& bench)
    : Power12Panel(bench, power12dPanelSetup(), power12dPanelDesign()) {
    addBlock(power12dFirstBlock(this));
    addBlock(power12dSecondBlock());
    addBlock(angleBlock());
    open();
}
