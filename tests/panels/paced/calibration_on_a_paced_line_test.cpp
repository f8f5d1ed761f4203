// Every calibration command family of the built panels, once each, over a line that delivers
// the module's reply at the line's real speed in many pieces, as a serial port does: the whole
// reply is counted and dumped, and the poll after it gets a clean reply of its own.
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include "link/sim_port.h"
#include "link/traffic_log.h"
#include "panels/framework/panel_window.h"
#include "panels/panel_catalog.h"
#include "support/panel_bench.h"

namespace {

constexpr std::uint8_t kAddress = 1;

struct CommandCase {
    const char* panel;
    const char* profile;
    const char* family;
    const char* button;
    int replyLength;
    // What the technician types or clicks first; nothing for most commands.
    std::function<void(QWidget* panel)> prepare = {};
};

void typeInto(QWidget* panel, const char* box, const char* text) {
    setText(panel, QLatin1String(box), QLatin1String(text));
}

const CommandCase kCases[] = {
    {"Ac24Panel", "ac24", "zero, first", "comi", 38},
    {"Ac24Panel", "ac24", "zero, second", "Comv", 38},
    {"Ac24Panel", "ac24", "first group", "comzbzj", 38},
    {"Ac14Panel", "ac14", "second group", "Command10", 21},
    {"Ac24Panel", "ac24", "single channel", "Comfzjz", 5,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "3"); }},
    {"DcIso24Panel", "dciso24", "correction by difference", "Comfzjz", 5,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "3"); }},
    {"DcIso24Panel", "dciso24", "second group, long reply", "Command10", 48},
    {"Power7Panel", "power7", "initial phase value", "Command7", 8},
    {"Power7Panel", "power7", "single-channel phase", "ComPhaseAngle", 8,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "1"); }},
    {"Meter3pPanel", "meter3p", "all rated values", "comzbzj", 16},
    {"Meter3pPanel", "meter3p", "three phases to their initial value", "Command7", 6},
    {"Meter3pPanel", "meter3p", "coefficient write", "Comfzjz", 6,
     [](QWidget* p) {
         click(p, QStringLiteral("Com6C"));
         typeInto(p, "checkoutsendtxt", "6c4000");
     }},
    {"Meter3pPanel", "meter3p", "three-phase phase calibration", "ComPhaseAngle", 6,
     [](QWidget* p) { click(p, QStringLiteral("ComN")); }},
    {"Power12BPanel", "power12b", "single channel chosen by a phase button", "Comfzjz", 8,
     [](QWidget* p) { click(p, QStringLiteral("Com75")); }},
    {"PowerMulti12Panel", "power-multi12", "channel phase at 45 degrees", "ComPhaseAngle", 8,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "2"); }},
    {"Power3pLoopPanel", "power3p-loop", "automatic phase run at 60 degrees", "ComPhaseAngle", 8,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "1"); }},
    {"AlarmControl24Panel", "alarm24", "all relay coils", "Command13", 8},
    {"AlarmControl24Panel", "alarm24", "twelve registers", "Command9", 8},
    {"AlarmControl24Panel", "alarm24", "one register of a table", "Command1", 8,
     [](QWidget* p) { typeInto(p, "Text2", "24"); }},
    {"AlarmControl6Panel", "alarm6", "all rated values, 217 bytes", "comzbzj", 217},
    {"HighFreqPanel", "highfreq", "command character first", "comzbzj", 8},
    {"HighFreqPanel", "highfreq", "command character and channel", "Comfzjz", 8,
     [](QWidget* p) { typeInto(p, "checkoutsendtxt", "8"); }},
};

// The last reply the line delivered, as the traffic log has it.
QByteArray lastReply(const TrafficLog& log) {
    for (auto it = log.entries().rbegin(); it != log.entries().rend(); ++it) {
        if (it->direction == TrafficEntry::Direction::Received) {
            return it->bytes;
        }
    }
    return {};
}

int failedReplies(const TrafficLog& log) {
    int failed = 0;
    for (const TrafficEntry& entry : log.entries()) {
        failed += entry.direction == TrafficEntry::Direction::Received &&
                  entry.verdict != Verdict::Accepted;
    }
    return failed;
}

TEST(CalibrationOnAPacedLine, EachFamilyGetsItsWholeReplyAndLeavesTheLineClean) {
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.family);
        PanelBench bench;
        bench.port().setPacing(SimPort::Pacing::LineSpeed);
        bench.addStillModule(kAddress, QLatin1String(c.profile));
        const PanelEntry* entry = findPanel(QLatin1String(c.panel));
        ASSERT_NE(entry, nullptr);
        QPointer<PanelWindow> panel = qobject_cast<PanelWindow*>(entry->make(bench.bench));
        ASSERT_NE(panel, nullptr);
        bench.run(2000); // polls fill the boxes the commands measure
        click(panel, QStringLiteral("Option1"));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 10000));
        if (c.prepare) {
            c.prepare(panel);
        }
        bench.log().clear();

        click(panel, QLatin1String(c.button));
        if (!panel->commandUnderWay()) {
            ADD_FAILURE() << "nothing was sent";
            PanelBench::closePanel(panel);
            continue;
        }
        ASSERT_TRUE(bench.runUntil([&] { return !panel->commandUnderWay(); }, 30000));
        const QByteArray reply = lastReply(bench.log());
        EXPECT_EQ(reply.size(), c.replyLength);
        EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QString::number(c.replyLength));
        QString dump = textOf(panel, QStringLiteral("Text4"));
        dump.remove(u' ');
        EXPECT_TRUE(dump.contains(QString::fromLatin1(reply.toHex().toUpper())))
            << dump.toStdString();

        // Panels without counters show a failed poll in their boxes alone.
        const auto* errorCounter = panel->findChild<QWidget*>(QStringLiteral("LabErr"));
        const QString errors = errorCounter ? textOf(panel, QStringLiteral("LabErr")) : QString();
        click(panel, QStringLiteral("Option2"));
        bench.run(1500);
        EXPECT_EQ(failedReplies(bench.log()), 0);
        if (errorCounter) {
            EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), errors);
        }
        PanelBench::closePanel(panel);
    }
}

} // namespace
