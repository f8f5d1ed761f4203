// Every command family of the built panels, once each, over a line that delivers the module's
// reply at the line's real speed in many pieces, as a serial port does: the whole reply is
// counted and dumped, the writes beside the poll get their echoes whole, and the poll after
// them gets clean replies of its own.
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include "link/traffic_log.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"

namespace {

// The address of the only simulated module; every frame in kWrites starts with this 01.
constexpr std::uint8_t kAddress = 1;

// One command family per row: the panel's catalog name, the simulated module profile, a
// description for the trace, the button clicked, and the reply length that both the traffic log
// and the Labfhzj count must show.
struct CommandCase {
    const char* panel;
    const char* profile;
    const char* family;
    const char* button;
    int replyLength;
    // What the technician types or clicks first; nothing for most commands.
    std::function<void(QWidget* panel)> prepare = {};
    // How many leading reply bytes the dump shows; 0: all of them.
    int shown = 0;
};

// Writes text into a box named by a Latin-1 C string.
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
    {"Ac6Panel", "ac6", "zero, second, with the function in its echo", "Comv", 22},
    {"Ac6Panel", "ac6", "model-code tail", "Command8", 8},
    {"Ac8Panel", "ac8", "energy clear by function 6", "Command5", 8},
    {"Power12APanel", "power12a", "0x55 table", "comzbzj", 12, {}, 4},
    {"Power12APanel", "power12a", "guard-pattern rated values", "Command11", 160, {}, 4},
    {"Power12DPanel", "power12d", "0x55 table, phase group", "Command7", 80, {}, 4},
    {"Meter1pAlarmPanel", "meter1p-alarm", "nine-byte phase frame", "ComPhaseAngle", 8,
     [](QWidget* p) {
         click(p, QStringLiteral("ComN"));
         click(p, QStringLiteral("Check_Phase"));
         typeInto(p, "checkoutsendtxt", "16");
     }},
    {"Meter1pAlarmPanel", "meter1p-alarm", "alarm parameters with word thresholds", "Command8", 8,
     [](QWidget* p) {
         // Six alarm entries go into Text7(0) to Text7(5); 1200 does not fit a byte, so it relies
         // on the word thresholds this family names.
         const char* values[] = {"1", "1200", "80", "1", "0", "5"};
         for (int i = 0; i < 6; ++i) {
             setText(p, QStringLiteral("Text7(%1)").arg(i), QLatin1String(values[i]));
         }
     }},
    {"Safety3pPanel", "safety3p", "guarded temperature point", "ComPT1_1", 1},
    {"Safety3pPanel", "safety3p", "guarded zero-sequence current", "comi", 24},
    {"Safety3pPanel", "safety3p", "guarded rated values", "comzbzj", 80},
};

// Writes that wait for the poll (pending actions, or commands served between a tick's reads),
// and resets and clears that pause it.
struct WriteCase {
    const char* panel;
    const char* profile;
    const char* family;
    const char* button;
    const char* frame; // the request as hexadecimal bytes, CRC left out
    // When true, Option1 pauses the poll before the click and Option2 resumes it after; the reset
    // and energy-clear cases of the Power12 panels set it.
    bool debugMode = false;
    std::function<void(QWidget* panel)> prepare = {};
};

// The expected frames carry their typed values: 400 is 01 90; the Safety3p range write puts 250
// (00 FA) and 5 into two registers with byte count 04; the eight cleared energies are eight
// registers with byte count 0x10, sixteen zero bytes.
const WriteCase kWrites[] = {
    {"Meter1pAlarmPanel", "meter1p-alarm", "relay pulse after the reads", "Command5",
     "01 06 01 30 01 90", false, [](QWidget* p) { typeInto(p, "Txtmc", "400"); }},
    {"Meter3pAlarmPanel", "meter3p-alarm", "byte alarm parameters between the reads", "Command8",
     "01 06 01 2F 00 03", false,
     [](QWidget* p) {
         const char* values[] = {"2", "120", "80", "3"};
         for (int i = 0; i < 4; ++i) {
             setText(p, QStringLiteral("Text7(%1)").arg(i), QLatin1String(values[i]));
         }
     }},
    {"Meter3pAlarmPanel", "meter3p-alarm", "energy clear at 0x0080", "Command4",
     "01 10 00 80 00 01 02 00 00"},
    {"Safety3pPanel", "safety3p", "range write after the tick", "Command5",
     "01 10 00 53 00 02 04 00 FA 00 05"},
    {"Safety3pPanel", "safety3p", "eight energies cleared after the tick", "Command4",
     "01 10 00 10 00 08 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"Safety3pPanel", "safety3p", "relay toggle after the tick", "Command8", "01 06 01 30 FF 00"},
    {"Power12APanel", "power12a", "reset with the poll paused", "Command8",
     "01 10 00 82 00 01 02 00 00", true},
    {"Power12APanel", "power12a", "energy clear at 0x00DF", "Command4", "01 06 00 DF 00 00", true},
    {"Power12DPanel", "power12d", "energy clear at 0x00E0", "Command4",
     "01 10 00 E0 00 01 02 00 00", true},
};

// The last reply the line delivered, as the traffic log has it.
QByteArray lastReply(const TrafficLog& log) {
    // Walks the log from its newest entry, so the latest received reply wins; with no reply it
    // returns an empty array, whose size then fails the length check.
    for (auto it = log.entries().rbegin(); it != log.entries().rend(); ++it) {
        if (it->direction == TrafficEntry::Direction::Received) {
            return it->bytes;
        }
    }
    return {};
}

// Counts received entries whose verdict is anything but Accepted; sent entries never count, and
// each true comparison adds 1.
int failedReplies(const TrafficLog& log) {
    int failed = 0;
    for (const TrafficEntry& entry : log.entries()) {
        failed += entry.direction == TrafficEntry::Direction::Received &&
                  entry.verdict != Verdict::Accepted;
    }
    return failed;
}

// Each case gets a fresh bench and panel, so one family's leftover traffic cannot reach the next.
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
        // Option1 pauses the poll; waiting until no tick runs keeps the command from overlapping a
        // poll read.
        click(panel, QStringLiteral("Option1"));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 10000));
        if (c.prepare) {
            c.prepare(panel);
        }
        // Clearing the log here leaves only the command's traffic and the polls after it for
        // lastReply and failedReplies.
        bench.log().clear();

        click(panel, QLatin1String(c.button));
        // A click that started nothing is recorded as a failure, and the case moves on instead of
        // waiting out the 30000 limit.
        if (!panel->commandUnderWay()) {
            ADD_FAILURE() << "nothing was sent";
            PanelBench::closePanel(panel);
            continue;
        }
        ASSERT_TRUE(bench.runUntil([&] { return !panel->commandUnderWay(); }, 30000));
        const QByteArray reply = lastReply(bench.log());
        // The log's byte count and the panel's Labfhzj must both equal the full length, so a reply
        // that arrived in pieces has to be counted as one.
        EXPECT_EQ(reply.size(), c.replyLength);
        EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QString::number(c.replyLength));
        QString dump = textOf(panel, QStringLiteral("Text4"));
        // Spaces are removed so the dump compares as one hex string however the panel spaces it;
        // with shown at 4, only the first four bytes of, for example, the 160-byte reply must
        // appear.
        dump.remove(u' ');
        const QByteArray shown = c.shown > 0 ? reply.left(c.shown) : reply;
        EXPECT_TRUE(dump.contains(QString::fromLatin1(shown.toHex().toUpper())))
            << dump.toStdString();

        // Panels without counters show a failed poll in their boxes alone.
        const auto* errorCounter = panel->findChild<QWidget*>(QStringLiteral("LabErr"));
        // Snapshot of the counter before the poll resumes; empty when the panel has no counter.
        const QString errors = errorCounter ? textOf(panel, QStringLiteral("LabErr")) : QString();
        // Option2 resumes the poll. Every reply over the next 1500 must be accepted and the
        // counter must not move, so no byte of the command's reply may spill into a poll reply.
        click(panel, QStringLiteral("Option2"));
        bench.run(1500);
        EXPECT_EQ(failedReplies(bench.log()), 0);
        if (errorCounter) {
            EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), errors);
        }
        PanelBench::closePanel(panel);
    }
}

// Each write is recognised by its exact frame among what the module received, whether it went out
// between a tick's reads or with the poll paused.
TEST(CalibrationOnAPacedLine, WritesBesideThePollGetTheirEchoesWhole) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.family);
        PanelBench bench;
        bench.port().setPacing(SimPort::Pacing::LineSpeed);
        bench.addStillModule(kAddress, QLatin1String(c.profile));
        QPointer<PanelWindow> panel =
            qobject_cast<PanelWindow*>(findPanel(QLatin1String(c.panel))->make(bench.bench));
        ASSERT_NE(panel, nullptr);
        bench.run(2000);
        if (c.debugMode) {
            click(panel, QStringLiteral("Option1"));
            ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 10000));
        }
        if (c.prepare) {
            c.prepare(panel);
        }
        // Read before the click, so a poll failure caused by the write shows up as a changed
        // counter at the end.
        const QString errors = textOf(panel, QStringLiteral("LabErr"));
        bench.log().clear();
        bench.clearFrames();

        click(panel, QLatin1String(c.button));
        const QByteArray frame = framed(c.frame);
        // Waits until the module has received this exact frame, up to 5000; the 1500 after it lets
        // the echo and the following polls finish.
        ASSERT_TRUE(bench.runUntil([&] { return bench.framesReceived().contains(frame); }, 5000));
        bench.run(1500);
        if (c.debugMode) {
            click(panel, QStringLiteral("Option2"));
            bench.run(1500);
        }
        // The frame reaches the module exactly once, so a write beside the poll is neither lost
        // nor repeated.
        EXPECT_EQ(bench.framesReceived().count(frame), 1);
        EXPECT_EQ(failedReplies(bench.log()), 0);
        EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), errors);
        PanelBench::closePanel(panel);
    }
}

} // namespace
