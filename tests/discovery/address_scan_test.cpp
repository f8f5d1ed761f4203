// The scan without its window, as qxctl runs it.
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

#include "discovery/address_scan.h"
#include "link/exchange.h"
#include "sim_line/sim_port.h"
#include "support/sim_bench.h"

namespace {

// There are modules at 2 and 4. Every moduleFound is collected in order, and the spies count
// finished and lineFailed.
struct ScanOnBench : ::testing::Test {
    ScanOnBench() {
        b.addModule(2, QStringLiteral("generic"));
        b.addModule(4, QStringLiteral("dcmeter-short"));
        QObject::connect(&scan, &AddressScan::moduleFound, &scan,
                         [this](const FoundModule& module) { found.push_back(module); });
    }

    SimBench b;
    AddressScan scan{&b.exchange()};
    std::vector<FoundModule> found;
    QSignalSpy finished{&scan, &AddressScan::finished};
    QSignalSpy lineFailed{&scan, &AddressScan::lineFailed};
};

} // namespace

TEST_F(ScanOnBench, ReportsEachModuleOfTheRangeThenFinishesOnce) {
    scan.start({.first = 1, .last = 5});
    ASSERT_TRUE(b.runUntil([this] { return finished.count() > 0; }, 10'000));
    b.run(2'000);

    // Each address from 1 to 5 is asked once, silent addresses included.
    EXPECT_EQ(b.framesReceived().size(), 5);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].address, 2);
    EXPECT_EQ(found[1].address, 4);
    // The dcmeter-short module reports a four-character model.
    EXPECT_EQ(found[1].model, QStringLiteral("QMRV"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(scan.anyFound());
}

// A reversed range, one past 255 and one with a negative start each emit finished without sending
// any frame.
TEST_F(ScanOnBench, ARangeThatCannotBeScannedFinishesWithoutAsking) {
    for (const ScanOptions& bad :
         {ScanOptions{.first = 6, .last = 5}, ScanOptions{.first = 0, .last = 256},
          ScanOptions{.first = -1, .last = 3}}) {
        scan.start(bad);
        b.run(1'000);
    }
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_EQ(finished.count(), 3);
    EXPECT_FALSE(scan.anyFound());
}

TEST_F(ScanOnBench, StoppedByWhoeverHeardOfAModuleItAsksNoFurther) {
    // Stopping from inside the first report leaves the requests to 0 through 3 sent and 4 never
    // asked, so finished never comes.
    QObject::connect(&scan, &AddressScan::moduleFound, &scan, [this] { scan.stop(); });
    scan.start({.first = 0, .last = 10});
    b.run(10'000);

    // Address 3 was already on its way when 2 was reported; its wait ran out for nobody.
    EXPECT_EQ(b.framesReceived().size(), 4);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(b.exchange().busy());
}

TEST_F(ScanOnBench, StoppedMidRangeItAsksNoFurtherAndTellsNothingMore) {
    // Stopping after the third request, the one for address 2, suppresses that module's report
    // even though it answers.
    scan.start({.first = 0, .last = 10});
    ASSERT_TRUE(b.runUntil([this] { return b.framesReceived().size() == 3; }, 10'000));
    scan.stop();
    b.run(10'000);

    // Address 2 answers, but its reply was on its way to nobody.
    EXPECT_EQ(b.framesReceived().size(), 3);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ScanOnBench, ModulesSideBySideAreReportedInOrderWhileTheNextAddressIsAsked) {
    for (int address : {5, 6, 7}) {
        b.addModule(static_cast<std::uint8_t>(address), QStringLiteral("generic"));
    }
    std::vector<int> askedWhenReported;
    std::vector<int> finishedWhenReported;
    // The lambda records how many requests had gone out, and how often finished had fired, at each
    // report.
    QObject::connect(&scan, &AddressScan::moduleFound, &scan, [&] {
        askedWhenReported.push_back(static_cast<int>(b.framesReceived().size()));
        finishedWhenReported.push_back(static_cast<int>(finished.count()));
    });
    QList<int> asking;
    QObject::connect(&scan, &AddressScan::asking, &scan, [&](int address) { asking << address; });
    scan.start({.first = 4, .last = 7});
    ASSERT_TRUE(b.runUntil([this] { return finished.count() > 0; }, 10'000));
    b.run(2'000);

    EXPECT_EQ(asking, (QList<int>{4, 5, 6, 7}));
    ASSERT_EQ(found.size(), 4u);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].address, 4 + static_cast<int>(i));
    }
    // Each module but the last is reported with the next address already asked, and the scan
    // finishes only after the last report.
    EXPECT_EQ(askedWhenReported, (std::vector<int>{2, 3, 4, 4}));
    // For reports at 4, 5 and 6 the next address had already been asked, giving counts of 2, 3 and
    // 4; the last report also sees 4, and finished is still 0 at every report.
    EXPECT_EQ(finishedWhenReported, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(b.framesReceived().size(), 4);
}

TEST_F(ScanOnBench, ALineThatGoesAwayEndsTheScanAsFailed) {
    scan.start({.first = 0, .last = 10});
    ASSERT_TRUE(b.runUntil([this] { return b.framesReceived().size() == 3; }, 10'000));
    // Removing the port mid-scan gives exactly one lineFailed and no finished, and nothing further
    // is sent.
    b.port().setPresent(false);
    b.run(10'000);

    EXPECT_EQ(lineFailed.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(b.framesReceived().size(), 3);
}
