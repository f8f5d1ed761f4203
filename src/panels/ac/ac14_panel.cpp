/*
 * Configures a ChannelPanel for the 14-channel modules from three pieces built below: the panel
 * definition (debug controls, buttons that stay disabled, the port toggle), the design (value
 * boxes, range captions and calibration commands) and two read blocks. The blocks are added in
 * read order before open. The first reads fourteen channels and seven frequencies from register 0,
 * and the second reads thirteen two's-complement values from 0x0024. Channels 1 to 7 scale by the
 * first range box and 8 to 14 by the second.
 */
#include "panels/ac/ac14_panel.h"

#include "panels/framework/commands/calibration_catalog.h"

const QString Ac14Panel::kTitle = QStringLiteral("QX-75879 14路产品测试窗口");

namespace {

constexpr int kAc14Channels = 14;
constexpr int kFrequencies = 7;
// The module answers thirteen signed values; the fourteenth box stays empty.
constexpr int kSignedValues = 13;
// Boxes 1-14 hold the channels, 15-21 the frequencies and 22-35 the signed values. Each first
// index comes right after the previous group.
constexpr int kAc14FirstFrequencyBox = 15;
constexpr int kFirstSignedBox = 22;

PanelDefinition ac14PanelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Ac14Panel");
    s.title = Ac14Panel::kTitle;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("comi"),     QStringLiteral("Comfzjz"),
                       QStringLiteral("comzbzj"),  QStringLiteral("Command7"),
                       QStringLiteral("FraOrder"), QStringLiteral("Command10")};
    s.neverEnabled = {QStringLiteral("Comv"), QStringLiteral("ComPhaseAngle")};
    s.portToggle = QStringLiteral("Command4");
    s.portToggleStyle = PortToggleStyle::GateReading;
    return s;
}

ChannelDesign ac14PanelDesign() {
    ChannelDesign d;
    ChannelPanel::addBoxes(d.values, 1, kAc14Channels, QStringLiteral("%1路:"));
    ChannelPanel::addBoxes(d.values, kAc14FirstFrequencyBox, kFrequencies,
                           QStringLiteral("频率%1:"));
    ChannelPanel::addBoxes(d.values, kFirstSignedBox, kAc14Channels, QStringLiteral("D%1:"));
    d.rows = kAc14Channels;
    d.firstRangeLabel = QStringLiteral("1-7路量程:");
    d.secondRangeLabel = QStringLiteral("8-14路量程:");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointItems = false;
    // Built outside the list so its echo lead can be changed before it joins the other commands.
    CalCommand second =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正8-14"), 21, 13000);
    second.lead = EchoLead::SubFunction;
    d.commands = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 42, 10000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 38, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1-7"), 21, 13000),
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500),
    };
    return d;
}

ReadBlock ac14ChannelBlock() {
    ReadBlock block;
    block.start = 0x0000;
    // 21 registers: fourteen channels, then seven frequencies.
    block.count = kAc14Channels + kFrequencies;
    block.onFail = OnFail::Continue;
    for (int i = 1; i <= kAc14Channels; ++i) {
        block.fields.push_back(ChannelPanel::channelField(
            i, i, i <= 7 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange));
    }
    for (int i = 1; i <= kFrequencies; ++i) {
        Field frequency;
        // Frequency i uses field register 14 + i and box 14 + i, e.g. frequency 3 uses register 17
        // and box 17.
        frequency.reg = kAc14Channels + i;
        frequency.form = RegisterForm::MagnitudeOnly;
        // The raw value is divided by 100, e.g. 5000 becomes 50.
        frequency.scale = Scale::divideBy(100);
        frequency.quantity = Quantity::Frequency;
        frequency.box = widgets::valueBox(kAc14FirstFrequencyBox + i - 1);
        block.fields.push_back(frequency);
    }
    return block;
}

ReadBlock signedBlock() {
    ReadBlock block;
    block.start = 0x0024;
    block.count = kSignedValues;
    // A failure of the first read shows only in the error counter.
    block.clearEchoBefore = true;
    for (int i = 1; i <= kSignedValues; ++i) {
        // Signed value i goes to box 21 + i, e.g. value 13 to box 34. Box 35 gets no field.
        block.fields.push_back(ChannelPanel::channelField(
            i, kFirstSignedBox + i - 1,
            i <= 7 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange,
            RegisterForm::TwosComplement, DisplayForm::SignedFixed));
    }
    return block;
}

} // namespace

Ac14Panel::Ac14Panel(Workbench& bench)
    : ChannelPanel(bench, ac14PanelDefinition(), ac14PanelDesign()) {
    addBlock(ac14ChannelBlock());
    addBlock(signedBlock());
    open();
}
