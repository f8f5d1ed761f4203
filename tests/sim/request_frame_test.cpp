/*
 * Checks requestFrameLength and requestCrcOk, which find where a request ends on the line. The
 * length is positive once enough bytes show how long the frame is. It is 0 while more bytes or a
 * silence are needed, and -1 for bytes no request can start with.
 */
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "support/byte_lists.h"

using namespace sim;

namespace {

TEST(RequestFrameLength, TellsWhereEachRequestEnds) {
    // A vendor frame with its CRC after the first four bytes and three more bytes after the CRC,
    // nine in all.
    QByteArray nineByteVendor = modbus::closed(hex("01CE1A75"));
    nineByteVendor.append(hex("400000"));
    const QByteArray sevenByteVendor = modbus::closed(hex("01CE55AA31"));
    const QByteArray tenByteVendor = modbus::closed(hex("01CE2A3701400000"));
    const QByteArray wideAddressWrite = modbus::closed(hex("FE00011000820001020000"));
    struct Case {
        const char* what;
        QByteArray bytes;
        int length;
    };
    // A two-register multiple write is 7 head bytes, 4 data bytes and 2 CRC bytes, making 13.
    // Twenty-four coils pack into 3 bytes, so 7 + 3 + 2 gives 12.
    const Case cases[] = {
        {"nothing yet", {}, 0},
        {"address only", hex("01"), 0},
        {"read", modbus::readRegisters(1, 0, 24), 8},
        {"read, first bytes", hex("010300"), 8},
        {"single write", modbus::writeRegister(1, 0x50, 7), 8},
        {"coil", modbus::writeCoil(1, 0xC8, true), 8},
        {"multiple write before its byte count", hex("011000500002"), 0},
        {"multiple write", modbus::writeRegisters(1, 0x50, {7, 1}), 13},
        {"coils", modbus::writeCoils(1, 0xC8, QList<bool>(24, true)), 12},
        {"vendor", modbus::vendor(1, 0x0A, 0x30, 0x55, 0xAA), 8},
        {"vendor, head only", modbus::vendor(1, 0x0A, 0x30, 0x55, 0xAA).left(5), 0},
        {"vendor with its CRC after four bytes", nineByteVendor, 9},
        {"seven-byte vendor", sevenByteVendor, 7},
        {"ten-byte vendor", tenByteVendor, 10},
        {"vendor garbage", hex("01CE000000000000000000000000"), -1},
        {"read of input registers", modbus::closed(hex("010400000002")), 8},
        {"function no module serves: the silence ends it", hex("012B0E0100"), 0},
        {"no function", hex("01000000"), -1},
        {"an exception code for a function", hex("01870000"), -1},
        {"write with a two-byte address", wideAddressWrite, 13},
        {"two-byte address, head only", wideAddressWrite.left(6), 0},
        {"read from address 0xFE", modbus::readRegisters(0xFE, 0, 2), 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(requestFrameLength(c.bytes), c.length) << c.what;
    }
}

TEST(RequestFrameLength, FindsTheFirstFrameOfAStream) {
    const QByteArray first = modbus::readRegisters(1, 0x50, 8);
    // Only the first frame's length is given, whatever follows it.
    EXPECT_EQ(requestFrameLength(first + modbus::writeRegister(2, 0, 0)), 8);
    const QByteArray vendor = modbus::vendor(1, 0x1A, 0x32, 0x55, 0xAA);
    EXPECT_EQ(requestFrameLength(vendor + first), 8);
}

TEST(RequestCrc, AcceptsTheCrcWhereTheFrameKeepsIt) {
    QByteArray nineByteVendor = modbus::closed(hex("01CE1A75"));
    nineByteVendor.append(hex("400000"));
    EXPECT_TRUE(requestCrcOk(nineByteVendor));
    EXPECT_TRUE(requestCrcOk(modbus::vendor(1, 0x0A, 0x30, 1, 2)));
    QByteArray spoiled = modbus::readRegisters(1, 0x50, 8);
    // Changing one byte of the start address leaves the CRC wrong for the frame.
    spoiled[3] = 0x51;
    EXPECT_FALSE(requestCrcOk(spoiled));
    // Only vendor frames may carry their CRC early.
    QByteArray early = modbus::closed(hex("01031A75"));
    early.append(hex("400000"));
    EXPECT_FALSE(requestCrcOk(early));
}

} // namespace
