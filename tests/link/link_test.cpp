/*
 * Drives the link layer against a simulated bus: each test submits a Modbus register read through
 * an Exchange, runs simulated time forward and checks the verdict and elapsed time handed to the
 * callback. SimLine tests use a SimBench, whose Link sits over a SimPort that can be paced,
 * removed and restored, to check how failure is told and how the link reopens. LinkPorts tests
 * build a bare Link on a ManualClock to check port choice, the demo bus and refused settings.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "link/traffic_log.h"
#include "sim_line/demo_bus.h"
#include "sim_line/sim_port.h"
#include "support/sim_bench.h"

namespace {

// Expects exactly 21 bytes back: address, function and byte count (3), eight 2-byte registers (16)
// and a 2-byte CRC.
ExchangeRequest idReadAt(int address = 1, int timeoutMs = 300) {
    return {modbus::readRegisters(address, 0x50, 8), 21, timeoutMs, LengthTest::Exactly};
}

// The result reaches the caller only through this callback, so the optional must outlive the
// exchange; each test keeps it on its stack.
std::optional<ExchangeResult>* track(Exchange& exchange, const ExchangeRequest& request,
                                     std::optional<ExchangeResult>* into) {
    exchange.submit(request, nullptr, [into](const ExchangeResult& r) { *into = r; });
    return into;
}

TEST(SimLine, InstantAnswerArrivesOnTheNextTurn) {
    SimBench sim;
    sim.addModule(1, "generic");
    std::optional<ExchangeResult> result;
    track(sim.exchange(), idReadAt(), &result);
    // With instant pacing the frame reaches the module during submit, before any time runs.
    EXPECT_EQ(sim.framesReceived().size(), 1);
    EXPECT_EQ(sim.lastFrame(), modbus::readRegisters(1, 0x50, 8));
    const qint64 gapUs = sim.exchange().gapUs();
    // Rounds the gap up to whole milliseconds: a 1750 µs gap runs 2 ms, while the elapsed time
    // checked below truncates it to 1.
    sim.run(static_cast<int>((gapUs + 999) / 1000));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, Verdict::Accepted);
    EXPECT_EQ(result->elapsedMs, gapUs / 1000);
}

TEST(SimLine, PacedAnswerTakesTheLineTime) {
    SimBench sim;
    sim.addModule(1, "generic");
    sim.port().setPacing(SimPort::Pacing::LineSpeed);
    std::optional<ExchangeResult> result;
    track(sim.exchange(), idReadAt(), &result);
    // 9600 baud, 10 bits a character: 8 bytes out and 21 back take a little over 30 ms.
    sim.run(20);
    EXPECT_FALSE(result);
    sim.run(10);
    EXPECT_FALSE(result);
    const qint64 gapUs = sim.exchange().gapUs();
    sim.run(1 + static_cast<int>((gapUs + 999) / 1000));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, Verdict::Accepted);
    // The 290 bits take about 30.2 ms, counted as 31 ms of line time before the gap.
    EXPECT_EQ(result->elapsedMs, (31000 + gapUs) / 1000);
}

TEST(SimLine, AdapterPulledMidWaitIsToldOnceAndReopensLater) {
    SimBench sim;
    sim.addModule(1, "generic");
    QSignalSpy told(&sim.link, &Link::failure);
    sim.port().setPacing(SimPort::Pacing::LineSpeed);
    std::optional<ExchangeResult> first;
    track(sim.exchange(), idReadAt(), &first);
    sim.run(15);
    // Removing the port ends the waiting request at once, without running time, and closes the
    // link.
    sim.port().setPresent(false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->verdict, Verdict::PortFailure);
    EXPECT_FALSE(sim.link.isOpen());

    // Every later attempt fails quietly until the line opens again.
    EXPECT_FALSE(sim.link.ensureOpen());
    std::optional<ExchangeResult> second;
    track(sim.exchange(), idReadAt(), &second);
    sim.run(10);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->verdict, Verdict::PortFailure);
    // Three failures so far, but only the first was signalled, with a text naming the port.
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.at(0).at(0).toString().contains("SIM"));

    sim.port().setPresent(true);
    ASSERT_TRUE(sim.link.ensureOpen());
    std::optional<ExchangeResult> third;
    track(sim.exchange(), idReadAt(), &third);
    sim.run(100);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->verdict, Verdict::Accepted);

    sim.port().setPresent(false);
    // After a successful reopen, losing the port is signalled again.
    EXPECT_EQ(told.count(), 2);
}

TEST(SimLine, ALostLineReopensItselfWhenTheDeviceComesBack) {
    SimBench sim;
    sim.addModule(1, "generic");
    QSignalSpy changed(&sim.link, &Link::stateChanged);
    sim.port().setPresent(false);
    EXPECT_TRUE(sim.link.isLost());
    EXPECT_FALSE(sim.link.isOpen());
    sim.run(5 * Link::kReopenIntervalMs);
    EXPECT_TRUE(sim.link.isLost()) << "still gone";

    sim.port().setPresent(true);
    // One reopen interval after the device returns is enough for the link to reopen itself.
    sim.run(Link::kReopenIntervalMs);
    EXPECT_FALSE(sim.link.isLost());
    EXPECT_TRUE(sim.link.isOpen());
    EXPECT_GE(changed.count(), 2);
    std::optional<ExchangeResult> first;
    track(sim.exchange(), idReadAt(), &first);
    sim.run(100);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->verdict, Verdict::Accepted) << "the first request after reopening is sent";

    // Closing a lost line on purpose ends the attempts.
    sim.port().setPresent(false);
    sim.link.close();
    sim.port().setPresent(true);
    sim.run(3 * Link::kReopenIntervalMs);
    EXPECT_FALSE(sim.link.isOpen());
}

TEST(LinkPorts, MissingDeviceGivesAClearMessageOnce) {
    ManualClock clock;
    Link link(&clock);
    QSignalSpy told(&link, &Link::failure);
    // No port name is set on a fresh Link, so opening fails at once.
    EXPECT_FALSE(link.ensureOpen());
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.at(0).at(0).toString().contains("未选择串口"));

    SerialSettings settings = link.settings();
    settings.portName = QStringLiteral("/dev/qxbench-no-such-device");
    ASSERT_TRUE(link.setSettings(settings));
    EXPECT_FALSE(link.ensureOpen());
    EXPECT_FALSE(link.ensureOpen());
    // The count stays at one across the unchosen port and both failed opens of the missing device.
    EXPECT_EQ(told.count(), 1) << "the same failure was told twice";
}

TEST(LinkPorts, DemoEntrySwitchesToTheSimulatedBus) {
    ManualClock clock;
    Link link(&clock);
    DemoBus::offerUnder(link);
    // offerUnder makes the demo bus the last entry of the port list.
    EXPECT_EQ(Link::availablePorts().constLast(), Link::demoBusName());

    SerialSettings settings = link.settings();
    settings.portName = Link::demoBusName();
    ASSERT_TRUE(link.setSettings(settings));
    ASSERT_TRUE(link.ensureOpen());
    EXPECT_NE(dynamic_cast<SimPort*>(link.port()), nullptr);
    EXPECT_EQ(link.port()->name(), Link::demoBusName());
    std::optional<ExchangeResult> identification;
    track(*link.exchange(), idReadAt(1), &identification);
    clock.advance(100);
    ASSERT_TRUE(identification);
    EXPECT_EQ(identification->verdict, Verdict::Accepted);

    // A new port name leaves the old line closed and the new one not yet open.
    settings.portName = QStringLiteral("/dev/qxbench-no-such-device");
    ASSERT_TRUE(link.setSettings(settings));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.settings().portName, settings.portName);
}

TEST(LinkPorts, RefusedSettingsLeaveTheLineAsItWas) {
    ManualClock clock;
    Link link(&clock);
    SerialSettings settings = link.settings();
    settings.portName = QStringLiteral("/dev/qxbench-no-such-device");
    ASSERT_TRUE(link.setSettings(settings));

    SerialSettings refused = settings;
    refused.dataBits = 4;
    QString error;
    // Four data bits are refused with an error text, leaving the stored settings as they were.
    EXPECT_FALSE(link.setSettings(refused, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(link.settings(), settings);

    SerialSettings badName = settings;
    badName.portName = QStringLiteral("tty\nUSB0");
    EXPECT_FALSE(link.setSettings(badName, &error));
    EXPECT_EQ(link.settings(), settings);
}

} // namespace
