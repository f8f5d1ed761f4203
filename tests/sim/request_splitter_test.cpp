/*
 * Checks RequestSplitter, which cuts a byte stream into request frames from the frame-length rules
 * and the time each piece arrives. A frame whose end is unsure, or one for a function no module
 * serves, is held until a silence as long as the gap. Bytes that cannot start a request are
 * dropped until such a silence. Times given to feed and flush use the same units as the gap.
 */
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "sim/line_server.h"
#include "sim/request_splitter.h"

using namespace sim;

namespace {

constexpr int kGap = 5;

TEST(RequestSplitter, CutsFramesWhateverPiecesTheyArriveIn) {
    const QByteArray read = modbus::readRegisters(1, 0x50, 8);
    const QByteArray write = modbus::writeRegisters(2, 0x50, {7, 1});
    // Its first six bytes also make a valid seven-byte frame: only the silence tells.
    const QByteArray vendor = modbus::vendor(3, 0x0A, 0x30, 0x55, 0xAA);
    ASSERT_EQ(requestFrameLength(vendor.left(7)), 7);
    const QByteArray stream = read + write + vendor;
    // Feeding 1, 3, 8 or 11 bytes at a time, then the whole stream at once, shows that the cut
    // does not depend on how the bytes arrive.
    for (int piece : {1, 3, 8, 11, static_cast<int>(stream.size())}) {
        RequestSplitter splitter(kGap);
        QList<QByteArray> frames;
        for (int at = 0; at < stream.size(); at += piece) {
            const auto result = splitter.feed(stream.mid(at, piece), 0);
            EXPECT_TRUE(result.discarded.isEmpty());
            frames += result.frames;
        }
        EXPECT_EQ(frames, (QList<QByteArray>{read, write})) << "pieces of " << piece;
        EXPECT_TRUE(splitter.pending());
        // One unit short of the gap is not yet a silence; the gap itself is, and it releases the
        // held vendor frame.
        EXPECT_TRUE(splitter.flush(kGap - 1).frames.isEmpty());
        EXPECT_EQ(splitter.flush(kGap).frames, QList<QByteArray>{vendor}) << "pieces of " << piece;
        EXPECT_FALSE(splitter.pending());
    }
}

TEST(RequestSplitter, VendorFramesFollowedByMoreBytesAreCutAtOnce) {
    RequestSplitter splitter(kGap);
    const QByteArray vendor = modbus::vendor(3, 0x1A, 0x32, 0x55, 0xAA);
    const QByteArray read = modbus::readRegisters(1, 0x50, 8);
    // The bytes after the vendor frame settle its length, so no silence is needed.
    EXPECT_EQ(splitter.feed(vendor + read, 0).frames, (QList<QByteArray>{vendor, read}));
}

TEST(RequestSplitter, GarbageIsDroppedUntilTheNextSilence) {
    RequestSplitter splitter(kGap);
    const QByteArray read = modbus::readRegisters(1, 0x50, 8);
    auto result = splitter.feed(QByteArray::fromHex("01870000") + read, 0);
    EXPECT_TRUE(result.frames.isEmpty());
    // Still the same burst: a valid frame inside garbage is not trusted.
    result = splitter.feed(read, 1);
    EXPECT_TRUE(result.frames.isEmpty());
    // Bytes that arrive 1 after the garbage, within the gap, are reported as discarded.
    EXPECT_EQ(result.discarded, read);
    result = splitter.feed(read, 1 + kGap);
    EXPECT_EQ(result.frames, QList<QByteArray>{read});
}

TEST(RequestSplitter, ASilenceEndsARequestOfAFunctionNoModuleServes) {
    RequestSplitter splitter(kGap);
    const QByteArray identify = modbus::closed(QByteArray::fromHex("012B0E0100"));
    const QByteArray read = modbus::readRegisters(1, 0x50, 8);
    EXPECT_TRUE(splitter.feed(identify, 0).frames.isEmpty());
    EXPECT_EQ(splitter.feed(read, kGap).frames, (QList<QByteArray>{identify, read}));
}

TEST(RequestSplitter, ASilenceEndsAFrameCutShort) {
    RequestSplitter splitter(kGap);
    const QByteArray read = modbus::readRegisters(1, 0x50, 8);
    EXPECT_TRUE(splitter.feed(read.left(5), 0).frames.isEmpty());
    const auto result = splitter.feed(read, 20);
    // After the silence, the 5-byte fragment is passed on as a frame of its own, ahead of the
    // complete read.
    EXPECT_EQ(result.frames, (QList<QByteArray>{read.left(5), read}));
}

TEST(LineServer, GapIsThreeAndAHalfCharactersWithAFloor) {
    EXPECT_EQ(LineServer::gapMs(1200), 30);
    EXPECT_EQ(LineServer::gapMs(2400), 15);
    // At 9600 and 115200 baud the gap sits at the floor of 5.
    EXPECT_EQ(LineServer::gapMs(9600), 5);
    EXPECT_EQ(LineServer::gapMs(115200), 5);
}

} // namespace
