/*
 * Builds two 24-channel isolated DC panels on ChannelPanel from channel24's shared definition,
 * design and read block, editing each before the base constructor receives it. DcIso24Panel drops
 * Command7 from the debug controls, changes several reply lengths, replaces Comv with an
 * initial-values command and swaps the generic Comfzjz command for its own button. That button
 * sends a single-channel correction computed from a measured box and a range box, or from a typed
 * value. DcIso24APanel reshapes the value boxes and read fields into a total voltage plus twenty
 * channels, or 24 channels alone when the current model is "77373A", and adds a range-write
 * button. Each constructor adds its read block and then calls open().
 */
#include "panels/dc/dc_iso24_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

const QString DcIso24Panel::kTitle =
    QStringLiteral("QX-77378/77373/77379 24路全隔离直流产品测试窗口");
const QString DcIso24APanel::kTitle =
    QStringLiteral("QX-77353A/77853A/77389A/75373A 24路/10直流全隔离产品测试窗口");

namespace {

const QString kDcIso24CommandBox = QStringLiteral("checkoutsendtxt");
const QString kManualValue = QStringLiteral("Txt_Phase");
const QString kManual = QStringLiteral("Check_Phase");
// The highest code accepted from the command box. The caption states that codes 25 to 48 lower a
// reading that is too high.
constexpr int kLastCode = 48; // 25-48: the reading is too high, decrease
// Timeout for the Comv initial-values command and for the correction write.
constexpr int kCalibrationMs = 13000;

PanelDefinition isoDefinition(const QString& name, const QString& title) {
    PanelDefinition s = channel24::definition(name, title);
    // The first range box scales voltages and the second scales currents, in both panels.
    s.voltageRangeBox = ChannelPanel::kFirstRange;
    s.currentRangeBox = ChannelPanel::kSecondRange;
    return s;
}

// ---- DcIso24Panel

PanelDefinition plainDefinition() {
    PanelDefinition s = isoDefinition(QStringLiteral("DcIso24Panel"), DcIso24Panel::kTitle);
    // Command7 is taken out of the debug controls and listed as never enabled.
    s.debugControls.removeAll(QStringLiteral("Command7"));
    s.neverEnabled << QStringLiteral("Command7");
    return s;
}

// A command with that button name must be in the list. The first match is returned by reference,
// so callers edit the design in place.
CalCommand& commandNamed(ChannelDesign& d, const char* name) {
    return *std::find_if(d.commands.begin(), d.commands.end(),
                         [&](const CalCommand& c) { return c.button == QLatin1String(name); });
}

ChannelDesign plainDesign() {
    ChannelDesign d = channel24::design();
    commandNamed(d, "comi").awaited = 18;
    commandNamed(d, "comzbzj").awaited = 18;
    CalCommand& second = commandNamed(d, "Command10");
    second.awaited = 48;
    second.timeoutMs = 5000;
    // Assigned over the existing Comv entry, so it keeps its place in the command list.
    CalCommand initial = cal::initialValues(QStringLiteral("Comv"), QStringLiteral("额定2置初值"),
                                            5, kCalibrationMs);
    initial.command = CalByte::fixed(0x34);
    initial.echoText = QStringLiteral(" CE 1A 34 =>");
    commandNamed(d, "Comv") = initial;
    // The single-channel correction computes its frame (correctByDifference).
    std::erase_if(d.commands,
                  [](const CalCommand& c) { return c.button == QLatin1String("Comfzjz"); });
    return d;
}

// The range a channel is corrected against: Text1(0) for 2-12 and Text1(1) for 14-24, except
// the channels the module takes as its references; none for those.
QString referenceRange(int channel) {
    // Channels where c % 4 == 1 (5, 9, 17, 21) get no range, and neither do 1, 13 or any code
    // above 24. For example, 6 uses the first range, 20 uses the second, and 9 or 30 get none.
    const auto firstOfFour = [](int c) { return c % 4 == 1; };
    if (channel >= 2 && channel <= 12 && !firstOfFour(channel)) {
        return ChannelPanel::kFirstRange;
    }
    if (channel >= 14 && channel <= 24 && !firstOfFour(channel)) {
        return ChannelPanel::kSecondRange;
    }
    return {};
}

} // namespace

DcIso24Panel::DcIso24Panel(Workbench& bench)
    : ChannelPanel(bench, plainDefinition(), plainDesign()) {
    control<QCheckBox>(kManual)->setText(QStringLiteral("手动"));
    QGridLayout* debug = debugGrid();
    // The correction row goes below every existing row of the debug grid.
    const int row = debug->rowCount();
    QPushButton* correct =
        widgets::button(debugFrame(), QStringLiteral("Comfzjz"), QStringLiteral("单路校正"));
    connect(correct, &QPushButton::clicked, this, &DcIso24Panel::correctByDifference);
    debug->addWidget(widgets::caption(debugFrame(), QStringLiteral("单路校准修正值")), row, 0);
    debug->addWidget(correct, row, 1);
    debug->addWidget(widgets::caption(debugFrame(), QStringLiteral("25-48为偏高减少命令")), row, 2,
                     1, 2);
    addBlock(channel24::block());
    open();
}

void DcIso24Panel::correctByDifference() {
    // The channel or code is read from the command box within 1 to 48; when that yields no value,
    // nothing is sent.
    const auto channel =
        resolveValue(*this, CommandValue::channel(kDcIso24CommandBox, 1, kLastCode));
    if (!channel) {
        return;
    }
    int code = *channel;
    std::uint16_t difference = 0;
    // In manual mode the typed word is sent unchanged and the code is not shifted.
    if (control<QCheckBox>(kManual)->isChecked()) {
        const auto typed =
            resolveValue(*this, CommandValue::word(kManualValue, QStringLiteral("修正值")));
        if (!typed) {
            return;
        }
        difference = *typed;
    } else if (const QString range = referenceRange(code); !range.isEmpty()) {
        const double rated = numberIn(range);
        const double measured = numberIn(widgets::valueBox(code));
        // Rounded before it is split, so that the low byte never carries into 256.
        const qint64 counts = std::llround(std::abs(measured - rated));
        // A difference that does not fit in a word only warns; no frame is sent.
        if (counts > 0xFFFF) {
            Prompter::instance().inform(
                QStringLiteral("修正值%1超出0到65535，未发送任何命令！").arg(counts),
                panel_text::kInputTitle, Prompter::Icon::Warning);
            return;
        }
        difference = static_cast<std::uint16_t>(counts);
        // A reading above the rated value shifts the code up by channel24::kChannels. An equal
        // reading gives difference 0 and keeps the code.
        if (measured > rated) {
            code += channel24::kChannels;
        }
    }
    WriteCommand c;
    c.layout = FrameLayout::Vendor;
    // With difference 300 the last two bytes are 0x01 and 0x2C.
    c.values = {CommandValue::fixed(0x1A), CommandValue::fixed(static_cast<std::uint16_t>(code)),
                CommandValue::fixed(static_cast<std::uint16_t>(difference >> 8)),
                CommandValue::fixed(static_cast<std::uint16_t>(difference & 0xFF))};
    c.awaited = 5;
    c.timeoutMs = kCalibrationMs;
    c.lead = EchoLead::Address;
    // The echo names the channel as typed, not the shifted code.
    c.echoText = QStringLiteral(" 1A  =>第%1路返回:").arg(*channel);
    c.dump = {5, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    commands::run(*this, c);
}

// ---- DcIso24APanel

namespace {

const QString kChannelsOnlyModel = QStringLiteral("77373A");
constexpr int kVariantChannels = 20;

// Read from the process-wide state each time, so the design and the block built in the constructor
// follow the same test.
bool channelsOnly(const Workbench& bench) {
    return bench.state->CurrentModel == kChannelsOnlyModel;
}

ChannelDesign variantDesign(bool onlyChannels) {
    ChannelDesign d = channel24::design();
    // Boxes are made for channels from box 2 onward, and the total-voltage box 1 is placed first.
    // Without a total, that box is dropped again. With a total, the list is cut to 21 entries: the
    // total plus the first twenty channels.
    std::vector<widgets::LabelledBox> boxes =
        ChannelPanel::channelBoxes(2, channel24::kChannels, QStringLiteral("%1路:"));
    boxes.insert(boxes.begin(), {widgets::valueBox(1), QStringLiteral("总电压:"), QString()});
    if (onlyChannels) {
        boxes.erase(boxes.begin());
    } else {
        boxes.resize(kVariantChannels + 1);
    }
    d.values = boxes;
    // Layout rows: 12 when the panel shows the channels alone, 11 when it shows the total plus
    // twenty.
    d.rows = onlyChannels ? 12 : 11;
    d.firstRangeLabel = QStringLiteral("电压量程:");
    // Named for the channels the module has: 24 without the total voltage, 20 with it.
    d.secondRangeLabel = QStringLiteral("1-%1路电流量程:")
                             .arg(onlyChannels ? channel24::kChannels : kVariantChannels);
    commandNamed(d, "comzbzj").caption = QStringLiteral("额定值校正1-10");
    commandNamed(d, "Command10").caption = QStringLiteral("额定值校正11-20");
    return d;
}

ReadBlock variantBlock(bool onlyChannels) {
    ReadBlock block = channel24::block();
    block.fields.clear();
    // Reads 24 registers without a total and 21 with one.
    const int channels = onlyChannels ? channel24::kChannels : kVariantChannels + 1;
    for (int reg = 1; reg <= channels; ++reg) {
        const bool total = !onlyChannels && reg == 1;
        // Without a total, register r fills box r+1, so register 1 goes to box 2. With a total,
        // register r fills box r, so register 1 goes to the total box, which scales by the first
        // range; every other register scales by the second.
        block.fields.push_back(ChannelPanel::channelField(reg, onlyChannels ? reg + 1 : reg,
                                                          total ? ChannelPanel::kFirstRange
                                                                : ChannelPanel::kSecondRange));
    }
    return block;
}

} // namespace

DcIso24APanel::DcIso24APanel(Workbench& bench)
    : ChannelPanel(bench, isoDefinition(QStringLiteral("DcIso24APanel"), kTitle),
                   variantDesign(channelsOnly(bench))) {
    // Default ranges: 200 in the first box, 5 in the second.
    setTextOf(kFirstRange, QStringLiteral("200"));
    setTextOf(kSecondRange, QStringLiteral("5"));
    QPushButton* write =
        widgets::button(this, QStringLiteral("Command5"), QStringLiteral("量程写入"));
    connect(write, &QPushButton::clicked, this, [this] {
        module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank, kFirstRange,
                                   kSecondRange);
    });
    // The write button is inserted before the last item of the range row.
    rangeRow()->insertWidget(rangeRow()->count() - 1, write);
    addBlock(variantBlock(channelsOnly(bench)));
    open();
}
