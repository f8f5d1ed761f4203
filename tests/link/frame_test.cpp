#include <gtest/gtest.h>

#include "link/crc16.h"
#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "support/byte_lists.h"
#include "support/qt_print.h"

namespace {

struct CrcCase {
    QByteArray data;
    std::uint8_t hi, lo;
};

TEST(Crc16, WorkedValues) {
    const CrcCase cases[] = {
        {bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 0x0A, 0x84},
        {bytes({0x01, 0x03, 0x00, 0x50, 0x00, 0x08}), 0x1D, 0x44},
        {bytes({0x01, 0x03, 0x00, 0xF0, 0x00, 0x08}), 0x3F, 0x44},
    };
    for (const auto& c : cases) {
        const auto crc = CRC16(c.data);
        EXPECT_EQ(crc[0], c.hi);
        EXPECT_EQ(crc[1], c.lo);
    }
}

TEST(Crc16, EveryByteOfTheArrayCounts) {
    const QByteArray data = bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_NE(crc16Value(data), crc16Value(data + QByteArray(1, '\0')));
}

TEST(Frames, ClosedLowByteFirst) {
    EXPECT_EQ(modbus::readRegisters(1, 0, 1),
              bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    EXPECT_EQ(modbus::readRegisters(1, 0x50, 8).right(2), bytes({0x44, 0x1D}));
}

TEST(Frames, RequestShapes) {
    EXPECT_EQ(modbus::writeRegister(3, 0x0020, 0x1234).left(6),
              bytes({3, 6, 0x00, 0x20, 0x12, 0x34}));
    EXPECT_EQ(modbus::writeCoil(3, 5, true).left(6), bytes({3, 5, 0, 5, 0xFF, 0}));
    EXPECT_EQ(modbus::writeCoil(3, 5, false).left(6), bytes({3, 5, 0, 5, 0, 0}));
    EXPECT_EQ(modbus::writeCoils(3, 0, {true, false, true, false, false, false, false, false, true})
                  .chopped(2),
              bytes({3, 15, 0, 0, 0, 9, 2, 0x05, 0x01}));
    EXPECT_EQ(modbus::writeRegisters(3, 0x50, {7, 1}).chopped(2),
              bytes({3, 16, 0, 0x50, 0, 2, 4, 0, 7, 0, 1}));
    EXPECT_EQ(modbus::vendor(1, 0x1A, 0x31, 0xAA, 0x55).chopped(2),
              bytes({1, 0xCE, 0x1A, 0x31, 0xAA, 0x55}));
}

TEST(Frames, OtherVendorLayouts) {
    // Seven bytes: address, 0xCE, three bytes, CRC.
    const QByteArray seven = modbus::vendorFrame(1, bytes({0x55, 0x01, 0x00}));
    EXPECT_EQ(seven.size(), 7);
    EXPECT_EQ(seven, modbus::closed(bytes({1, 0xCE, 0x55, 0x01, 0x00})));

    // Nine bytes: the CRC of the first four stands before the three coefficient bytes.
    const QByteArray head = bytes({1, 0xCE, 0x1A, 0x75});
    const QByteArray nine = modbus::closedWithTail(head, bytes({0x40, 0xC6, 0xFE}));
    EXPECT_EQ(nine.size(), 9);
    EXPECT_EQ(nine.left(6), modbus::closed(head));
    EXPECT_EQ(nine.right(3), bytes({0x40, 0xC6, 0xFE}));
}

TEST(ReplyCheck, Verdicts) {
    const QByteArray request = modbus::readRegisters(1, 0, 1);
    const QByteArray good = modbus::closed(bytes({1, 3, 2, 0x12, 0x34}));
    QByteArray badCrc = good;
    badCrc[6] = static_cast<char>(badCrc[6] ^ 0xFF);
    const QByteArray otherAddress = modbus::closed(bytes({2, 3, 2, 0x12, 0x34}));
    const QByteArray otherFunction = modbus::closed(bytes({1, 4, 2, 0x12, 0x34}));
    const QByteArray exception = modbus::closed(bytes({1, 0x83, 2}));

    struct Case {
        QByteArray reply;
        int awaited;
        LengthTest test;
        Verdict expected;
    } cases[] = {
        {good, 7, LengthTest::Exactly, Verdict::Accepted},
        {good + "x", 7, LengthTest::Exactly, Verdict::WrongLength},
        {good + "x", 7, LengthTest::AtLeast, Verdict::Accepted},
        {good.left(6), 7, LengthTest::AtLeast, Verdict::WrongLength},
        // Shorter than its own header says, though its last two bytes are a good CRC of the rest.
        {modbus::closed(bytes({1, 3, 2, 0x12})), 5, LengthTest::AtLeast, Verdict::WrongLength},
        {{}, 7, LengthTest::Exactly, Verdict::Timeout},
        {badCrc, 7, LengthTest::Exactly, Verdict::BadCrc},
        {otherAddress, 7, LengthTest::Exactly, Verdict::WrongAddress},
        {otherFunction, 7, LengthTest::Exactly, Verdict::WrongFunction},
        {exception, 7, LengthTest::Exactly, Verdict::Exception},
        // A good frame holding another number of registers than asked for.
        {modbus::closed(bytes({1, 3, 4, 0, 1, 0, 2})), 7, LengthTest::AtLeast,
         Verdict::WrongLength},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgeReply(request, c.reply, c.awaited, c.test), c.expected)
            << c.reply.toHex(' ').toStdString();
    }
}

TEST(ReplyCheck, VendorRepliesAreJudgedByLengthAlone) {
    const QByteArray request = modbus::vendor(1, 0x0A, 0x30, 0, 0);
    EXPECT_EQ(judgeReply(request, QByteArray(4, 'z'), 1, LengthTest::NotEmpty), Verdict::Accepted);
    EXPECT_EQ(judgeReply(request, QByteArray(4, 'z'), 8, LengthTest::Exactly),
              Verdict::WrongLength);
}

TEST(ReplyCheck, ImpliedLength) {
    const QByteArray read = modbus::readRegisters(1, 0, 24);
    EXPECT_EQ(impliedReplyLength(read, bytes({1, 3})), 0);
    EXPECT_EQ(impliedReplyLength(read, bytes({1, 3, 48})), 53);
    EXPECT_EQ(impliedReplyLength(read, bytes({1, 0x83})), 5);
    EXPECT_EQ(impliedReplyLength(modbus::writeRegister(1, 0, 0), bytes({1, 6})), 8);
    // 0xCE | 0x80 is 0xCE: a vendor reply's head says nothing about its length.
    const QByteArray vendor = modbus::vendor(1, 0x0A, 0x30, 0x55, 0xAA);
    EXPECT_EQ(impliedReplyLength(vendor, bytes({1, 0xCE, 0x0A, 0x30, 0})), 0);
}

TEST(ReplyCheck, BytesStillAwaitedBeforeTheNextLook) {
    const QByteArray read = modbus::readRegisters(1, 0, 24);
    const QByteArray write = modbus::writeRegister(1, 0, 0);
    const QByteArray vendor = modbus::vendor(1, 0x0A, 0x30, 0, 0);
    const struct {
        QByteArray request;
        QByteArray soFar;
        int awaited;
        int expected;
    } cases[] = {
        // A standard reply is first looked at after the five bytes that hold an exception
        // reply and a read's byte count, then when the frame its header implies is complete.
        {read, {}, 53, 5},
        {read, bytes({1, 3, 48}), 53, 50},
        {read, bytes({1, 3, 48, 0, 0}), 53, 48},
        {read, bytes({1, 0x83}), 53, 3},
        {read, bytes({1, 3, 16}), 58, 18}, // the header ends an overlong wait sooner
        {read, bytes({1, 3, 48}), 20, 17}, // ... and a shorter one still ends at N
        {read, bytes({1, 3}), 0, 3},       // no N: the header alone
        {write, {}, 8, 5},
        {write, bytes({1, 6, 0, 0, 0}), 8, 3},
        {read, bytes({1, 3, 0, 0, 0, 0}), 5, 1}, // past every target: byte by byte
        // A vendor reply has no header to read: its N bytes, or byte by byte without one.
        {vendor, {}, 38, 38},
        {vendor, QByteArray(37, 'x'), 38, 1},
        {vendor, {}, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesStillAwaited(c.request, c.soFar, c.awaited), c.expected)
            << c.request.toHex(' ').constData() << " / " << c.soFar.toHex(' ').constData()
            << " N=" << c.awaited;
    }
}

TEST(ReplyCheck, FiveByteVendorReplyIsNoException) {
    const QByteArray request = modbus::vendor(1, 0x1A, 0x05, 0x55, 0xAA);
    const QByteArray reply = modbus::closed(bytes({1, 0xCE, 0x1A}));
    int code = -1;
    EXPECT_FALSE(isExceptionReply(request, reply, &code));
    EXPECT_EQ(judgeReply(request, reply, 5, LengthTest::NotEmpty, &code), Verdict::Accepted);
}

} // namespace
