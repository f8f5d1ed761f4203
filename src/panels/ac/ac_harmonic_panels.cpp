/*
 * Builds two AC channel windows that add converter frequencies and per-channel harmonic content to
 * the channel values. One HarmonicModule record per model drives the shared helpers. valueBoxes
 * lays out the boxes. acHarmonicChannelBlock reads the channels, frequencies and, for Ac24H,
 * phase-sequence codes from register 0, and harmonicBlock reads the harmonic contents from 0x023C.
 * Each model has its own definition and design, giving the debug controls, range captions and
 * calibration commands. Each constructor adds the channel block before the harmonic block, then
 * opens the window.
 */
#include "panels/ac/ac_harmonic_panels.h"

#include "panels/framework/commands/calibration_catalog.h"

const QString Ac24HPanel::kTitle =
    QStringLiteral("QX-75378H/75373H/75378H 12路/24路交流产品测试窗口");
const QString Ac16APanel::kTitle = QStringLiteral("QX-75813A 16路交流产品测试窗口");

namespace {

constexpr int kReadTimeoutMs = 1000;
constexpr int kBlockPauseMs = 50;
// Timeout of most calibration commands; the 13-24 group command uses 19000 ms and the zero command
// 13000 ms instead.
constexpr int kCommandTimeoutMs = 16000;
constexpr int kInitialValuesReply = 30;
// First boxes of the frequency, phase-sequence and harmonic runs, four apart: Ac24H's four
// frequencies take 25-28, its sequence codes 29-32, and harmonic channel 1 lands in 33.
constexpr int kAcHarmonicFirstFrequencyBox = 25;
constexpr int kFirstSequenceBox = 29;
constexpr int kFirstHarmonicBox = 33;
constexpr std::uint16_t kHarmonicStart = 0x023C;
constexpr int kHarmonicRegisters = 24;
// Ac24H's highest field register is 32, its fourth phase-sequence code.
constexpr int kAcHarmonicChannelRegisters = 32;
const QString kHint = QStringLiteral("根据产品标签在量程框中输入实际量程值");
const QString kNote = QStringLiteral("以上测量的谐波为每个通道的谐波总含量");
const QString kHarmonicError = QStringLiteral("Error! 谐波读取通讯错误 ");

// What sets the two modules apart; both labels are formats filled with a 1-based number, and
// `frequencies` also sizes the phase-sequence run.
struct HarmonicModule {
    int channels;
    int firstGroup; // channels on Text1(0)
    int frequencies;
    bool phaseSequence;
    QString frequencyLabel;
    QString harmonicLabel;
};

// An unsigned register shown in Text3(box) with a fixed scale and no range box, unlike
// ChannelPanel::channelField.
Field plainField(int reg, int box, Scale scale, Quantity quantity) {
    Field field;
    field.quantity = quantity;
    field.reg = reg;
    field.form = RegisterForm::Unsigned;
    field.scale = scale;
    field.box = widgets::valueBox(box);
    return field;
}

// Columns of twelve: the channels, then frequencies and phase sequences, then the harmonics.
std::vector<widgets::LabelledBox> valueBoxes(const HarmonicModule& m) {
    std::vector<widgets::LabelledBox> boxes;
    // Channel boxes from 1 with labels "1路:", "2路:", ...; Ac24H's 24 channels fill two columns of
    // twelve.
    ChannelPanel::addBoxes(boxes, 1, m.channels, QStringLiteral("%1路:"));
    ChannelPanel::addBoxes(boxes, kAcHarmonicFirstFrequencyBox, m.frequencies, m.frequencyLabel);
    if (m.phaseSequence) {
        ChannelPanel::addBoxes(boxes, kFirstSequenceBox, m.frequencies, QStringLiteral("AD%1相序"));
    }
    // For Ac24H, 24 channel boxes plus 4 frequency and 4 sequence boxes make 32, so the rest of
    // the third column is left empty and the harmonic boxes begin a new column.
    ChannelPanel::endColumn(boxes, 12);
    ChannelPanel::addBoxes(boxes, kFirstHarmonicBox, m.channels, m.harmonicLabel);
    return boxes;
}

ReadBlock acHarmonicChannelBlock(const HarmonicModule& m) {
    ReadBlock block;
    block.start = 0x0000;
    block.count = kAcHarmonicChannelRegisters;
    block.timeoutMs = kReadTimeoutMs;
    block.onFail = OnFail::Continue;
    // Channel i reads register i into box i; Ac24H's channel 13 is past firstGroup 12 and so is
    // scaled by the second range box, as is Ac16A's channel 9.
    for (int i = 1; i <= m.channels; ++i) {
        block.fields.push_back(ChannelPanel::channelField(
            i, i, i <= m.firstGroup ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange));
    }
    for (int f = 0; f < m.frequencies; ++f) {
        // Frequency f reads register 25 + f into box 25 + f in hundredths, so a raw 5000 shows as
        // 50.
        block.fields.push_back(plainField(kAcHarmonicFirstFrequencyBox + f,
                                          kAcHarmonicFirstFrequencyBox + f, Scale::divideBy(100),
                                          Quantity::Frequency));
        if (m.phaseSequence) {
            // The phase-sequence code is shown as read, without scaling.
            block.fields.push_back(plainField(kFirstSequenceBox + f, kFirstSequenceBox + f,
                                              Scale::unscaled(), Quantity::State));
        }
    }
    return block;
}

ReadBlock harmonicBlock(const HarmonicModule& m) {
    ReadBlock block;
    block.start = kHarmonicStart;
    block.count = kHarmonicRegisters;
    block.timeoutMs = kReadTimeoutMs;
    // This read waits 50 ms before it starts; it follows the channel block.
    block.pauseBeforeMs = kBlockPauseMs;
    block.onFail = OnFail::Continue;
    block.failText = kHarmonicError;
    for (int i = 1; i <= m.channels; ++i) {
        // Channel i's content is register i of this block, shown in box 32 + i in hundredths:
        // Ac24H's channel 24 lands in box 56, and a raw 345 shows as 3.45. Ac16A fills only 16 of
        // the 24 registers' fields.
        block.fields.push_back(
            plainField(i, kFirstHarmonicBox + i - 1, Scale::divideBy(100), Quantity::Percent));
    }
    return block;
}

// ---- Ac24HPanel

const HarmonicModule kAc24H{
    24, 12, 4, true, QStringLiteral("AD%1频率"), QStringLiteral("%1谐波含量")};

// The group dumps fall into four groups of twelve bytes, three blanks after each group.
const DumpMarkers kTwelves = {
    {12, QStringLiteral("   ")}, {24, QStringLiteral("   ")}, {36, QStringLiteral("   ")}};

PanelDefinition ac24hDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Ac24HPanel");
    s.title = Ac24HPanel::kTitle;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Comv"),      QStringLiteral("Comfzjz"),
                       QStringLiteral("comzbzj"),   QStringLiteral("Command10"),
                       QStringLiteral("Command11"), QStringLiteral("FraOrder")};
    s.neverEnabled = {QStringLiteral("comi"), QStringLiteral("Command7"),
                      QStringLiteral("ComPhaseAngle")};
    return s;
}

ChannelDesign ac24hDesign() {
    ChannelDesign d;
    d.values = valueBoxes(kAc24H);
    d.rows = 12;
    d.firstRangeLabel = QStringLiteral("1-12路量程:");
    d.secondRangeLabel = QStringLiteral("13-24路量程:");
    d.note = kNote;
    d.hint = kHint;
    d.pointItems = false;
    // Command11 calibrates channels 1-12 after the confirmation prompt below, awaiting 48 with its
    // dump split by kTwelves.
    CalCommand first = cal::firstGroup(QStringLiteral("Command11"),
                                       QStringLiteral("额定值校正1-12路"), 48, kCommandTimeoutMs);
    first.confirm = QStringLiteral("你确定要校准1-12路额定值吗？按ENTER确认");
    first.echoText = cal::namedBytesEcho(QStringLiteral("01 CE 1A 32"));
    first.dump.markers = kTwelves;
    // Command10 for channels 13-24 gets a longer 19000 ms timeout and no confirmation text.
    CalCommand second = cal::secondGroup(QStringLiteral("Command10"),
                                         QStringLiteral("额定值校正13-24路"), 48, 19000);
    second.echoText = cal::namedBytesEcho(QStringLiteral("CE 1A 33"));
    second.dump.markers = kTwelves;
    // allRatedNamed awaits 96, the sum of the two group commands' 48.
    d.commands = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 38, 13000),
        cal::initialValues(QStringLiteral("Comv"), QStringLiteral("额定置初值(不保存)"),
                           kInitialValuesReply, kCommandTimeoutMs),
        cal::allRatedNamed(96, kCommandTimeoutMs),
        first,
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5,
                           kCommandTimeoutMs),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500),
    };
    return d;
}

// ---- Ac16APanel

const HarmonicModule kAc16A{
    16, 8, 3, false, QStringLiteral("AD%1频率:"), QStringLiteral("%1谐波含量:")};

PanelDefinition ac16aDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Ac16APanel");
    s.title = Ac16APanel::kTitle;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Comv"), QStringLiteral("Comfzjz"), QStringLiteral("comzbzj"),
                       QStringLiteral("FraOrder")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    // Command4 toggles the port.
    s.portToggle = QStringLiteral("Command4");
    // The first range box serves as the voltage range and the second as the current range.
    s.voltageRangeBox = ChannelPanel::kFirstRange;
    s.currentRangeBox = ChannelPanel::kSecondRange;
    return s;
}

ChannelDesign ac16aDesign() {
    ChannelDesign d;
    d.values = valueBoxes(kAc16A);
    d.rows = 12;
    d.firstRangeLabel = QStringLiteral("1-8路量程:");
    d.secondRangeLabel = QStringLiteral("9-16路量程:");
    d.note = kNote;
    d.hint = kHint;
    d.pointItems = false;
    d.commands = {
        cal::initialValues(QStringLiteral("Comv"), QStringLiteral("置初始相位值(不保存)"),
                           kInitialValuesReply, kCommandTimeoutMs),
        cal::allRatedNamed(72, kCommandTimeoutMs),
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 4,
                           kCommandTimeoutMs),
    };
    // Sixteen buttons, one per channel: ComV1..ComV12 for channels 1-12, then ComI1..ComI4; k = 1
    // gives ComI1 captioned and selecting "13".
    d.channelButtons = ChannelPanel::numberedChannelButtons(12);
    for (int k = 1; k <= 4; ++k) {
        d.channelButtons.push_back(
            {QStringLiteral("ComI%1").arg(k), QString::number(12 + k), QString::number(12 + k)});
    }
    return d;
}

} // namespace

// Channel block first, so the harmonic read with its 50 ms pause comes after the channel read;
// open() runs once both blocks are added.
Ac24HPanel::Ac24HPanel(Workbench& bench) : ChannelPanel(bench, ac24hDefinition(), ac24hDesign()) {
    addBlock(acHarmonicChannelBlock(kAc24H));
    addBlock(harmonicBlock(kAc24H));
    open();
}

// Same order as Ac24HPanel: channels, then harmonics, then open().
Ac16APanel::Ac16APanel(Workbench& bench) : ChannelPanel(bench, ac16aDefinition(), ac16aDesign()) {
    addBlock(acHarmonicChannelBlock(kAc16A));
    addBlock(harmonicBlock(kAc16A));
    open();
}
