/*
 * Builds a bare PanelWindow that polls 24 channel registers every 80 ms, with no clock, counters,
 * echo box or mode word, and lays out its range boxes and value grid by hand. Each channel scales
 * by the range box of its group of six. Typing in the first range box copies the text into the
 * other three, so one edit sets all four groups. The other boxes can still be changed on their own
 * afterwards.
 */
#include "panels/ac/ac24_quick_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "panels/framework/window/panel_widgets.h"

const QString Ac24QuickPanel::kTitle =
    QStringLiteral("Korvel测试软件-75373/75833/75379/75378/75838/73378/73373/73838/73833");

namespace {

constexpr int kAc24QuickChannels = 24;
constexpr int kGroup = 6;

// The range box of each group of six channels; the first one's text is copied to the others.
const QString kRangeBoxes[] = {QStringLiteral("Text1(0)"), QStringLiteral("Text0"),
                               QStringLiteral("Text2"), QStringLiteral("Text4")};
const QString kRangeLabels[] = {QStringLiteral("1-6路量程:"), QStringLiteral("7-12路量程:"),
                                QStringLiteral("13-18路量程:"), QStringLiteral("19-24路量程:")};

PanelDefinition ac24QuickPanelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Ac24QuickPanel");
    s.title = Ac24QuickPanel::kTitle;
    s.pollIntervalMs = 80;
    s.clock = false;
    s.counters = CounterLayout::None;
    s.echoBox = false;
    s.modeWord.clear();

    ReadBlock block;
    block.start = 0x0000;
    block.count = kAc24QuickChannels;
    block.timeoutMs = 300;
    block.silent = true;
    block.successCounter.clear();
    for (int i = 1; i <= kAc24QuickChannels; ++i) {
        Field field;
        field.reg = i;
        field.form = RegisterForm::MagnitudeOnly;
        field.scale = Scale::range();
        // Channel i uses group (i - 1) / 6, e.g. channel 7 reads Text0 and channel 24 reads Text4.
        field.range = kRangeBoxes[(i - 1) / kGroup];
        field.display = DisplayForm::Fixed;
        // Registers count from 1 and boxes from 0, so channel 1 lands in box 0.
        field.box = widgets::valueBox(i - 1);
        block.fields.push_back(field);
    }
    s.blocks.push_back(block);
    return s;
}

} // namespace

Ac24QuickPanel::Ac24QuickPanel(Workbench& bench) : PanelWindow(bench, ac24QuickPanelDefinition()) {
    QVBoxLayout* page = pageLayout();
    page->addWidget(widgets::label(this, QStringLiteral("Label1"),
                                   QStringLiteral("12路24系列电压电流采集器测试")));

    QGroupBox* ranges = widgets::frame(this, QStringLiteral("Frame1"), QStringLiteral("输入量程"));
    auto* rangeGrid = new QGridLayout(ranges);
    for (int g = 0; g < kAc24QuickChannels / kGroup; ++g) {
        // Two groups per grid row, each over three columns (caption, box, unit), so group 3 sits
        // in row 1, columns 3 to 5.
        rangeGrid->addWidget(widgets::caption(ranges, kRangeLabels[g]), g / 2, g % 2 * 3);
        rangeGrid->addWidget(widgets::lineEdit(ranges, kRangeBoxes[g], QStringLiteral("250")),
                             g / 2, g % 2 * 3 + 1);
        rangeGrid->addWidget(widgets::caption(ranges, QStringLiteral("V/A")), g / 2, g % 2 * 3 + 2);
    }
    page->addWidget(ranges);

    std::vector<widgets::LabelledBox> boxes;
    for (int i = 0; i < kAc24QuickChannels; ++i) {
        boxes.push_back({widgets::valueBox(i), QStringLiteral("%1路:").arg(i + 1), QString()});
    }
    page->addWidget(widgets::boxGrid(this, QStringLiteral("Frame2"), QString(), boxes, 12));
    page->addWidget(
        widgets::caption(this, QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)")));

    // Only edits of the first box spread: typing 5 there sets Text0, Text2 and Text4 to 5 as well.
    connect(control<QLineEdit>(kRangeBoxes[0]), &QLineEdit::textChanged, this,
            [this](const QString& text) {
                for (int g = 1; g < kAc24QuickChannels / kGroup; ++g) {
                    setTextOf(kRangeBoxes[g], text);
                }
            });
    open();
}
