// A long run of Ac24Panel polling a module whose replies suffer every kind of line fault at random.
// Time is the hand-driven clock's, so the run is bound by the processor, not by timeouts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <cstdio>
#include <random>
#include <set>

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "link/traffic_log.h"
#include "panels/ac/ac24_panel.h"
#include "sim/module.h"
#include "sim/responder.h"
#include "support/panel_bench.h"

namespace {

constexpr std::uint8_t kAddress = 7;
constexpr int kChannels = 24;
constexpr double kFaultRate = 0.3;
constexpr int kLateMs = 1500; // beyond the panel's 1 s wait
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRequests = 10000; // sanitizers run several times slower
#else
constexpr int kRequests = 100000;
#endif

// One poll as the line saw it.
struct Poll {
    sim::FaultKind fault = sim::FaultKind::None;
    QByteArray truth; // the module's own answer when the request reached it
    qint64 sentMs = 0;
    bool lateReplyOutstanding = false;
};

class PanelSoak : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("ac24"));
        bench.bus.setFaultPlan({.rate = 0.0, .randomKinds = {}, .lateMs = kLateMs, .seed = 1});
        QObject::connect(&bench.log(), &TrafficLog::appended, &bench.log(),
                         [this](const TrafficEntry& entry) { onTraffic(entry); });
        panel = new Ac24Panel(bench.bench);
        // The shortest send period: a tick as soon as the previous one has ended.
        setText(panel, QStringLiteral("Text6"), QStringLiteral("1"));
        click(panel, QStringLiteral("Check1"));
        nextFault = drawFault();
        bench.bus.queueFault(nextFault);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }

    // Faults for the next reply. While a late reply is still on its way, the next request is
    // neither left unanswered nor answered late: Modbus RTU carries no transaction number, so
    // the stray reply would fill that request's wait and pass every check there is. That is
    // the protocol's limit, not the program's; the soak keeps to what a master can tell.
    sim::FaultKind drawFault() {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (chance(dice) >= kFaultRate) {
            return sim::FaultKind::None;
        }
        std::vector<sim::FaultKind> kinds = sim::allFaultKinds();
        if (lateArrivalMs >= bench.clock.nowMs()) {
            std::erase_if(kinds, [](sim::FaultKind k) {
                return k == sim::FaultKind::Silence || k == sim::FaultKind::Late;
            });
        }
        std::uniform_int_distribution<std::size_t> pick(0, kinds.size() - 1);
        return kinds[pick(dice)];
    }

    void onTraffic(const TrafficEntry& entry) {
        if (entry.direction == TrafficEntry::Direction::Sent) {
            onSent(entry);
        } else {
            onReceived(entry);
        }
    }

    // The bus has just answered (faults applied); what it should have said is the module's
    // reply to the same request now.
    void onSent(const TrafficEntry& entry) {
        ASSERT_EQ(entry.bytes, poll);
        Poll p;
        p.fault = nextFault;
        p.truth = sim::answerRequest(*module, entry.bytes);
        p.sentMs = entry.timeMs;
        p.lateReplyOutstanding = lateArrivalMs >= entry.timeMs;
        if (p.fault == sim::FaultKind::Late) {
            lateArrivalMs = entry.timeMs + kLateMs;
        }
        polls.push_back(p);
        ASSERT_EQ(bench.bus.faultsInjected(), faultsSeen + (p.fault != sim::FaultKind::None));
        faultsSeen = bench.bus.faultsInjected();
        nextFault = drawFault();
        bench.bus.queueFault(nextFault);
        // New values for the next reply, so that a stale or spoiled reply shows as different.
        for (int reg = 0; reg < kChannels; ++reg) {
            module->setReg(static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(dice()));
        }
    }

    // The panel has not yet seen this reply: what it shows now is the fruit of the polls before.
    void onReceived(const TrafficEntry& entry) {
        ASSERT_FALSE(polls.empty());
        const QStringList shown = shownValues();
        if (!lastVerdictAccepted && shown != lastShown) {
            ++valuesChangedByFailure;
        }
        lastShown = shown;
        Poll& p = polls.back();
        const bool ok = entry.verdict == Verdict::Accepted;
        lastVerdictAccepted = ok;
        if (ok) {
            ++accepted;
            if (entry.bytes != p.truth) {
                ++wrongRepliesAccepted;
            }
        } else {
            ++errors;
        }
        if (p.fault != sim::FaultKind::None) {
            ++faults;
            if (ok) {
                ++faultsAccepted;
            }
        } else if (!ok) {
            // A late reply landing in this request's wait spoils it: the only failure allowed
            // without a fault of its own.
            ++collateral;
            if (!p.lateReplyOutstanding) {
                ++unexplainedFailures;
            }
        }
    }

    QStringList shownValues() const {
        QStringList values;
        for (int i = 1; i <= kChannels; ++i) {
            values << textOf(panel, QStringLiteral("Text3(%1)").arg(i));
        }
        return values;
    }

    int counter(const char* name) const { return textOf(panel, QLatin1String(name)).toInt(); }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<Ac24Panel> panel;
    const QByteArray poll = modbus::readRegisters(kAddress, 0x0000, kChannels);
    std::mt19937 dice{20240611};
    sim::FaultKind nextFault = sim::FaultKind::None;
    qint64 lateArrivalMs = -1;
    std::vector<Poll> polls;
    int faultsSeen = 0;
    QStringList lastShown;
    bool lastVerdictAccepted = true;
    int accepted = 0;
    int errors = 0;
    int faults = 0;
    int faultsAccepted = 0;
    int collateral = 0;
    int unexplainedFailures = 0;
    int wrongRepliesAccepted = 0;
    int valuesChangedByFailure = 0;
};

TEST_F(PanelSoak, EveryFaultIsCountedAndNoneReachesTheDisplay) {
    while (static_cast<int>(polls.size()) < kRequests) {
        bench.run(1000);
    }
    // Debug mode stops the poll; the tick on the wire ends and is counted.
    click(panel, QStringLiteral("Option1"));
    bench.run(kLateMs + 1000);
    const int requests = static_cast<int>(polls.size());
    std::printf(
        "soak: %d requests, %d accepted, %d errors: %d faults, %d spoiled by a late reply\n",
        requests, accepted, errors, faults, collateral);
    ASSERT_EQ(accepted + errors, requests) << "every request ended once";

    EXPECT_EQ(faultsAccepted, 0) << "of " << faults << " faulty replies";
    EXPECT_EQ(wrongRepliesAccepted, 0);
    EXPECT_EQ(valuesChangedByFailure, 0);
    EXPECT_EQ(unexplainedFailures, 0) << "of " << collateral;
    EXPECT_EQ(errors, faults + collateral);
    EXPECT_EQ(counter("LabTX"), accepted);
    EXPECT_EQ(counter("LabErr"), errors);

    // Every kind was drawn, and the run was long enough to mean something.
    std::set<sim::FaultKind> kinds;
    for (const Poll& p : polls) {
        kinds.insert(p.fault);
    }
    EXPECT_EQ(kinds.size(), sim::allFaultKinds().size() + 1);
    EXPECT_GT(faults, requests / 5);
    EXPECT_GT(accepted, requests / 2);
}

} // namespace
