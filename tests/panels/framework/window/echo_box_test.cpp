// The reply dumps of the echo box: spacing, the bytes received as the bound, group markers.
#include <gtest/gtest.h>

#include "panels/framework/window/echo_box.h"

namespace {

// Byte k of the result holds the value k, so each byte's hex in a dump is its own position: byte
// 25 prints as 19 and byte 96 as 60.
QByteArray counting(int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i) {
        out.append(static_cast<char>(i));
    }
    return out;
}

// Each byte prints as two upper-case hex digits, and the spacing puts one blank after each byte,
// one before it, or none, so four bytes give 12, 12 or 8 characters.
TEST(Dump, BlankAfterOrBeforeEachByte) {
    const QByteArray reply = QByteArray::fromHex("010a30ff");
    EXPECT_EQ(dumpText(reply, 4, ByteSpacing::After), QStringLiteral("01 0A 30 FF "));
    EXPECT_EQ(dumpText(reply, 4, ByteSpacing::Before), QStringLiteral(" 01 0A 30 FF"));
    EXPECT_EQ(dumpText(reply, 4, ByteSpacing::None), QStringLiteral("010A30FF"));
}

// The length argument only bounds the dump: a 2-byte reply with bound 38 still gives two bytes,
// bound 1 gives one, and an empty reply gives an empty string.
TEST(Dump, NeverReadsPastTheBytesReceived) {
    const QByteArray reply = QByteArray::fromHex("0102");
    EXPECT_EQ(dumpText(reply, 38, ByteSpacing::After), QStringLiteral("01 02 "));
    EXPECT_EQ(dumpText(reply, 1, ByteSpacing::After), QStringLiteral("01 "));
    EXPECT_EQ(dumpText({}, 38, ByteSpacing::Before), QString());
}

// Markers follow bytes 25, 49 and 73, one every 24 bytes, and each carries the number of the group
// that starts next; no marker follows the last byte, 0x60.
TEST(Dump, GroupMarkersOfA96ByteReply) {
    const QString dump = dumpText(counting(96), 96, ByteSpacing::Before, channelGroupMarkers());
    EXPECT_TRUE(dump.startsWith(QStringLiteral(" 01 02")));
    EXPECT_TRUE(dump.contains(QStringLiteral(" 19 2路=> 1A"))); // after byte 25
    EXPECT_TRUE(dump.contains(QStringLiteral(" 31 3路=> 32"))); // after byte 49
    EXPECT_TRUE(dump.contains(QStringLiteral(" 49 4路=> 4A"))); // after byte 73
    EXPECT_TRUE(dump.endsWith(QStringLiteral(" 60")));
    EXPECT_EQ(dump.count(QStringLiteral("路=>")), 3);
}

// The reply, not the bound, limits the markers: 30 bytes pass byte 25 but not byte 49, so there is
// one marker, and the dump stops at byte 30, hex 1E.
TEST(Dump, MarkersOnlyAsFarAsTheDumpReaches) {
    const QString dump = dumpText(counting(30), 96, ByteSpacing::Before, channelGroupMarkers());
    EXPECT_EQ(dump.count(QStringLiteral("路=>")), 1);
    EXPECT_TRUE(dump.endsWith(QStringLiteral(" 1E")));
}

} // namespace
