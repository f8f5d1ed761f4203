// What the readings of a real panel list: every text its poll puts on the window, as a
// measurement, a status or an input, and nothing the window hides.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "panels/readings/readings_bar.h"
#include "support/panel_bench.h"
#include "workbench/status_line.h"

namespace {

// The readings-bar test expects this address in the module line.
constexpr std::uint8_t kPanelReadingsAddress = 7;

// Opens a catalog panel on a still module of `profile` and keeps its readings.
class PanelReadingsTest : public ::testing::Test {
protected:
    // The QPointer is null once the window is gone, so only a panel still open is closed.
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // `model` as the scan would have handed it over; empty: the profile's own code.
    void open(const char* panelName, const char* profile, const QString& model = {}) {
        bench.addStillModule(kPanelReadingsAddress, QLatin1String(profile));
        if (!model.isEmpty()) {
            bench.state.CurrentModel = model;
        }
        const PanelEntry* entry = findPanel(QLatin1String(panelName));
        ASSERT_NE(entry, nullptr) << panelName;
        // qobject_cast yields null when the catalog's maker returns anything but a PanelWindow.
        panel = qobject_cast<PanelWindow*>(entry->make(bench.bench));
        ASSERT_NE(panel, nullptr);
        QObject::connect(panel, &PanelWindow::polled,
                         [this](const PollReadings& r) { ticks.push_back(r); });
        ASSERT_TRUE(bench.runUntil([&] { return ticks.size() >= 2; }, 30000)) << panelName;
    }
    // This needs at least one recorded poll, and it gives the newest.
    const PollReadings& last() const { return ticks.back(); }

    PanelBench bench;
    QPointer<PanelWindow> panel;
    std::vector<PollReadings> ticks;
};

// The kind, caption and unit a poll must report for one control, found by its object name.
struct Listed {
    const char* control;
    ReadingKind kind;
    QString caption;
    QString unit;
};

// Every listed control must be a reading with exactly this kind, caption and unit. Every absent
// name must not be a reading at all. The ASSERT stops the helper at the first listed control that
// is missing.
void expectListed(const PollReadings& r, const std::vector<Listed>& listed,
                  const QStringList& absent) {
    for (const Listed& l : listed) {
        const FieldReading* f = r.field(QLatin1String(l.control));
        ASSERT_NE(f, nullptr) << l.control << " is no reading";
        EXPECT_EQ(f->kind, l.kind) << l.control;
        EXPECT_EQ(f->caption, l.caption) << l.control;
        EXPECT_EQ(f->unit, l.unit) << l.control;
    }
    for (const QString& control : absent) {
        EXPECT_EQ(r.field(control), nullptr) << control.toStdString() << " is listed";
    }
}

// The phase sequence box holds one of three words. As a status, it yields no numeric value(),
// while the range input Text1 does.
TEST_F(PanelReadingsTest, PhaseSequenceOfTheTwelveChannelMeterIsAStatusBesideItsRanges) {
    open("Power12DPanel", "power12d");
    expectListed(
        last(),
        {{"Text3(0)", ReadingKind::Status, QStringLiteral("相序"), {}},
         {"Text3(1)", ReadingKind::Measurement, QStringLiteral("频率"), QStringLiteral("Hz")},
         {"Text3(141)", ReadingKind::Measurement, QStringLiteral("∠UA1"), QStringLiteral("°")},
         {"Text1", ReadingKind::Input, QStringLiteral("电压量程"), QStringLiteral("V")},
         {"Text2", ReadingKind::Input, QStringLiteral("电流量程"), QStringLiteral("A")}},
        {});
    // The word depends on the module's register, so any of the three is accepted.
    const QString sequence = last().field(QStringLiteral("Text3(0)"))->text;
    EXPECT_TRUE(
        QStringList({QStringLiteral("正序"), QStringLiteral("错序"), QStringLiteral("无信号")})
            .contains(sequence))
        << sequence.toStdString();
    EXPECT_FALSE(last().field(QStringLiteral("Text3(0)"))->value().has_value());
    EXPECT_TRUE(last().field(QStringLiteral("Text1"))->value().has_value());
}

// The model code passed here overrides the profile's own and chooses the captions.
TEST_F(PanelReadingsTest, SafetyMeterListsWiringAndSequenceUnderTheCaptionsOfItsModelGroup) {
    open("Safety3pPanel", "safety3p-t", QStringLiteral("7573B7"));
    expectListed(
        last(),
        {{"TxtP(17)", ReadingKind::Measurement, QStringLiteral("温度4"), QStringLiteral("°C")},
         {"TxtP(18)", ReadingKind::Status, QStringLiteral("接线方式"), {}},
         {"TxtP(19)", ReadingKind::Status, QStringLiteral("相序"), {}},
         {"TxtP(22)", ReadingKind::Status, QStringLiteral("开关量"), {}}},
        {});
    EXPECT_TRUE(last().field(QStringLiteral("TxtP(18)"))->text.startsWith(QStringLiteral("三相")));
}

// On model 739388 the combo boxes are hidden and must not be listed. On 789388 each one is listed
// as a status.
TEST_F(PanelReadingsTest, DcThirtyTwoChannelsListTheirSettingsOnlyWhereTheWindowShowsThem) {
    open("Dc32Panel", "dc32-upper", QStringLiteral("739388"));
    expectListed(last(),
                 {{"Label4", ReadingKind::Status, QStringLiteral("AD状态"), {}},
                  {"Text1", ReadingKind::Input, QStringLiteral("1-8路系数"), {}},
                  {"Text9", ReadingKind::Input, QStringLiteral("25-32路系数"), {}}},
                 {QStringLiteral("Combo1"), QStringLiteral("Combo2"), QStringLiteral("Combo3"),
                  QStringLiteral("Combo5")});
    EXPECT_TRUE(last().field(QStringLiteral("Label4"))->text.startsWith(QStringLiteral("AD状态")));

    // The old ticks must be cleared. Otherwise the new open() would see two ticks at once, and
    // last() would still belong to the closed window.
    PanelBench::closePanel(panel);
    ticks.clear();
    open("Dc32Panel", "dc32", QStringLiteral("789388"));
    for (const char* combo : {"Combo1", "Combo2", "Combo3", "Combo5"}) {
        const FieldReading* f = last().field(QLatin1String(combo));
        ASSERT_NE(f, nullptr) << combo << " is shown on this model";
        EXPECT_EQ(f->kind, ReadingKind::Status) << combo;
    }
}

TEST_F(PanelReadingsTest, AlarmMeterSaysItsProgramIsNoNetworkVersionOnlyWhereItShowsIt) {
    open("Meter3pAlarmPanel", "meter3p-alarm", QStringLiteral("757898"));
    expectListed(last(), {{"Label25", ReadingKind::Status, QStringLiteral("程序版本"), {}}}, {});
    EXPECT_EQ(last().field(QStringLiteral("Label25"))->text, QStringLiteral("非网络版程序"));
    PanelBench::closePanel(panel);
    ticks.clear();
    // With no model given, the profile's own code applies, and there Label25 is hidden and not a
    // reading.
    open("Meter3pAlarmPanel", "meter3p-alarm");
    EXPECT_EQ(last().field(QStringLiteral("Label25")), nullptr) << "hidden on the network version";
}

// The status readings are searched by caption, since the control's name is not tested here.
TEST_F(PanelReadingsTest, RelayPanelGivesItsLineStateAsAStatus) {
    open("AlarmControl6Panel", "alarm6");
    const std::vector<const FieldReading*> states = last().ofKind(ReadingKind::Status);
    const auto line = std::find_if(states.begin(), states.end(), [](const FieldReading* f) {
        return f->caption == QStringLiteral("通讯状态");
    });
    ASSERT_NE(line, states.end());
    EXPECT_EQ((*line)->text, QStringLiteral("通讯正常!"));
}

// Channels 1-8 of the sixteen-channel AC module are its voltages, 9-16 its currents: the range
// boxes say so, and every reading of a channel carries its group's unit.
TEST_F(PanelReadingsTest, SixteenChannelAcUnitsFollowTheChannel) {
    // Channels 1 to 8 carry V and 9 to 16 carry A, and each heading reads as the channel, 路, then
    // the unit in brackets.
    open("Ac16Panel", "ac16");
    expectListed(
        last(),
        {{"Text1(0)", ReadingKind::Input, QStringLiteral("1-8路量程"), QStringLiteral("V")},
         {"Text1(1)", ReadingKind::Input, QStringLiteral("9-16路量程"), QStringLiteral("A")},
         {"Text3(20)", ReadingKind::Measurement, QStringLiteral("1路有功"), QStringLiteral("W")}},
        {});
    for (int channel = 1; channel <= 16; ++channel) {
        const FieldReading* f = last().field(QStringLiteral("Text3(%1)").arg(channel));
        ASSERT_NE(f, nullptr) << channel;
        EXPECT_EQ(f->unit, channel <= 8 ? QStringLiteral("V") : QStringLiteral("A")) << channel;
        EXPECT_EQ(f->heading(), QStringLiteral("%1路 (%2)").arg(channel).arg(f->unit));
    }
    // The window writes each box's unit beside its value; a power factor has none.
    const std::pair<const char*, QString> shown[] = {{"Text3(1)", QStringLiteral("V")},
                                                     {"Text3(9)", QStringLiteral("A")},
                                                     {"Text3(17)", QStringLiteral("Hz")},
                                                     {"Text3(20)", QStringLiteral("W")},
                                                     {"Text3(28)", QString()},
                                                     {"Text1(0)", QString()}};
    // The unit is a QLabel inside the line edit. The power factor box 28 and range box Text1(0)
    // must have none. The box's own text must equal the reading's text, without the unit.
    for (const auto& [box, unit] : shown) {
        const auto* mark = child<QLineEdit>(panel, QLatin1String(box))->findChild<QLabel*>();
        EXPECT_EQ(mark ? mark->text() : QString(), unit) << box;
        EXPECT_EQ(textOf(panel, QLatin1String(box)), last().field(QLatin1String(box))->text)
            << "the box's text stays the value alone";
    }
}

// The line above the page names the module: address, model code and the ranges in force,
// following the readings (a range typed anew shows with the next tick).
TEST_F(PanelReadingsTest, TheReadingsBarNamesTheModuleAndItsRanges) {
    // The line is built from the current range boxes, so it is compared against their texts. After
    // 5 is typed into Text1(1), one more tick must pass before the line ends with the new range.
    open("Ac16Panel", "ac16");
    auto* line = child<QLabel>(panel, QStringLiteral("LabModule"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(),
              QStringLiteral("地址 7 · 型号 758188 · 1-8路量程 %1 V · 9-16路量程 %2 A")
                  .arg(textOf(panel, QStringLiteral("Text1(0)")),
                       textOf(panel, QStringLiteral("Text1(1)"))));
    setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("5"));
    const std::size_t before = ticks.size();
    ASSERT_TRUE(bench.runUntil([&] { return ticks.size() > before; }, 5000));
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("9-16路量程 5 A")))
        << line->text().toStdString();
}

// The widgets a panel keeps for itself, not for the module's readings: counters, clock, echo
// box, the outcome line and the readings bar.
bool panelsOwn(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (name == QLatin1String("Frame2") || name == QLatin1String("Frame5") ||
            name == QLatin1String("Labfhzj") || qobject_cast<const ReadingsBar*>(p) ||
            qobject_cast<const StatusLine*>(p) || qobject_cast<const QPlainTextEdit*>(p)) {
            return true;
        }
    }
    return false;
}

// What the window shows: the texts of its labels, boxes and combo boxes, and for an option the
// frame it checks a choice in (a setting read back shows as the option checked).
QHash<QWidget*, QString> shownTexts(QWidget* panel) {
    QHash<QWidget*, QString> texts;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(panel) || panelsOwn(w)) {
            continue;
        }
        if (auto* option = qobject_cast<QRadioButton*>(w); option && option->isChecked()) {
            texts.insert(option->parentWidget(), option->text());
        } else if ((qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                    qobject_cast<QComboBox*>(w)) &&
                   !w->objectName().isEmpty()) {
            texts.insert(w, textOf(panel, w->objectName()));
        }
    }
    return texts;
}

// A box whose text the poll changed and that the readings miss is a reading a script, the
// recorder and the report never see.
TEST(EveryPanelReadingsTest, EveryTextThePollPutsOnTheWindowIsAReading) {
    // Every catalog panel opens on a generic still module at address 5. Texts are taken before and
    // after two polls. Any key that is new or whose text changed must be a reading under that
    // widget's object name. For options, that is the frame's name.
    for (const PanelEntry& entry : panelCatalog()) {
        PanelBench bench;
        bench.addStillModule(5, QStringLiteral("generic"));
        auto* opened = qobject_cast<PanelWindow*>(entry.make(bench.bench));
        ASSERT_NE(opened, nullptr) << entry.name.toStdString();
        QPointer<PanelWindow> panel = opened;
        const QHash<QWidget*, QString> before = shownTexts(panel);
        std::vector<PollReadings> ticks;
        QObject::connect(panel, &PanelWindow::polled,
                         [&ticks](const PollReadings& r) { ticks.push_back(r); });
        ASSERT_TRUE(bench.runUntil([&] { return ticks.size() >= 2; }, 30000))
            << entry.name.toStdString();
        const QHash<QWidget*, QString> after = shownTexts(panel);
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            // A widget missing from before compares against an empty QString, so it is checked
            // unless its text is empty.
            if (before.value(it.key()) == it.value()) {
                continue;
            }
            const QString name = it.key()->objectName();
            EXPECT_NE(ticks.back().field(name), nullptr)
                << entry.name.toStdString() << ": the poll shows " << name.toStdString() << " \""
                << it.value().toStdString() << "\" and the readings miss it";
        }
        // Each panel is closed before the next iteration makes a fresh bench.
        PanelBench::closePanel(panel);
    }
}

} // namespace
