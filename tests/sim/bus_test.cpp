/*
 * Drives the Modbus bus simulator with raw frames and checks the exact reply bytes. A `Bus` holds
 * `Module`s built from `Profile`s, and `handle` takes one request frame and returns the bytes sent
 * back. Those bytes are empty when nothing answers. Modules answer reads and writes on a register
 * image and an identification bank, and they can change address as a result of a write. The tests
 * also cover exception replies, vendor commands, broadcasts, shared addresses and per-profile hook
 * functions.
 */
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "sim/identity.h"
#include "sim/profile_kit.h"
#include "support/byte_lists.h"

using namespace sim;

namespace {

// This appends the frame's CRC to the hex bytes, so expected replies can be written without a CRC.
QByteArray closedHex(const char* text) {
    return modbus::closed(hex(text));
}

class BusTest : public ::testing::Test {
protected:
    BusTest() {
        // The profile uses range values 500 and 5. These reappear as 0x01F4 and 0x0005 in the
        // identification reply tested below.
        Profile p = baseProfile("test", "753798", IdBank::Lower, 500, 5);
        p.blocks = {{0x0000, 24}};
        // Each (sub, command) pair gets its own reply length. A length of 0 means the module stays
        // silent for that command.
        p.vendorReplyLengths = {{{0x0A, 0x30}, 38}, {{0x1A, 0x05}, 5}, {{0x1A, 0x37}, 0}};
        bus.add(3, p);
    }
    QByteArray ask(const QByteArray& frame) { return bus.handle(frame).bytes; }

    Bus bus;
};

TEST_F(BusTest, IdentificationBlockCarriesAddressBaudRangesAndCode) {
    // The reply has address 3, function 3 and a byte count of 0x10, meaning 8 registers. The
    // registers are the address 3, the baud code 1, a 0, the two ranges 500 and 5, and then the
    // code "753798" as ASCII, two characters per register.
    EXPECT_EQ(ask(modbus::readRegisters(3, 0x0050, 8)), closedHex("030310"
                                                                  "0003"
                                                                  "0001"
                                                                  "0000"
                                                                  "01F4"
                                                                  "0005"
                                                                  "3735"
                                                                  "3337"
                                                                  "3938"));
}

TEST_F(BusTest, IdentificationSitsInTheProfilesBank) {
    struct Case {
        IdBank bank;
        const char* code;
        std::uint16_t otherBank;
    };
    for (const Case& c :
         {Case{IdBank::Lower, "QT52R", 0x00F0}, Case{IdBank::Upper, "755128", 0x0050},
          Case{IdBank::Extended, "793798", 0x0050}}) {
        Bus own;
        own.add(9, baseProfile("p", c.code, c.bank, -2, 261));
        // Each bank's enum value is its base register, so the same read reaches whichever bank the
        // profile chose.
        const auto base = static_cast<std::uint16_t>(c.bank);
        const QByteArray reply = own.handle(modbus::readRegisters(9, base, 8)).bytes;
        // The 21 bytes are 3 header bytes, 8 registers of 2 bytes each (16 bytes), and a 2-byte
        // CRC. Bytes 9 to 12 hold registers base+3 and base+4, the ranges -2 and 261 encoded as
        // 0xFFFE and 0x0105. Bytes 13 to 18 hold the code padded with NUL bytes to six.
        ASSERT_EQ(reply.size(), 21) << c.code;
        EXPECT_EQ(reply.mid(9, 4), hex("FFFE0105")) << c.code;
        EXPECT_EQ(reply.mid(13, 6), QByteArray(c.code).leftJustified(6, '\0')) << c.code;
        EXPECT_EQ(own.module(9)->modelCode(), QString::fromLatin1(c.code));
        // A module answers its own bank only.
        EXPECT_EQ(own.handle(modbus::readRegisters(9, c.otherBank, 8)).bytes, closedHex("098302"));
    }
}

TEST_F(BusTest, ReadsReturnTheRegisterImage) {
    Module& m = *bus.module(3);
    m.setReg(0x0000, 0x1234);
    m.setReg(0x0017, 0xFFFF);
    const QByteArray reply = ask(modbus::readRegisters(3, 0x0000, 24));
    // 24 registers give 3 + 48 + 2 = 53 bytes. Register 0x17 starts at byte 3 + 2×23 = 49.
    ASSERT_EQ(reply.size(), 53);
    EXPECT_EQ(reply.left(5), hex("0303301234"));
    EXPECT_EQ(reply.mid(49, 2), hex("FFFF"));
    EXPECT_EQ(reply, modbus::closed(reply.left(51)));
}

TEST_F(BusTest, WritesStickAndAreEchoed) {
    const QByteArray single = modbus::writeRegister(3, 0x0005, 0xBEEF);
    EXPECT_EQ(ask(single), single);
    EXPECT_EQ(bus.module(3)->reg(0x0005), 0xBEEF);

    const QByteArray many = modbus::writeRegisters(3, 0x0010, {1, 2, 3});
    // A multiple write is answered with the start register and count only. A single write, by
    // contrast, is echoed whole.
    EXPECT_EQ(ask(many), closedHex("031000100003"));
    EXPECT_EQ(ask(modbus::readRegisters(3, 0x0010, 3)), closedHex("030306000100020003"));

    const QByteArray coil = modbus::writeCoil(3, 0x00C8, true);
    EXPECT_EQ(ask(coil), coil);
    EXPECT_TRUE(bus.module(3)->coil(0x00C8));

    QList<bool> coils(24, false);
    coils[0] = coils[9] = coils[23] = true;
    // Writing 24 coils is acknowledged with count 0x0018. Only the coils whose bits were set read
    // back as on.
    EXPECT_EQ(ask(modbus::writeCoils(3, 0x00C8, coils)), closedHex("030F00C80018"));
    EXPECT_TRUE(bus.module(3)->coil(0x00C8 + 9));
    EXPECT_FALSE(bus.module(3)->coil(0x00C8 + 10));
    EXPECT_TRUE(bus.module(3)->coil(0x00C8 + 23));
}

TEST_F(BusTest, RefusedRequestsGetExceptionRepliesAndChangeNothing) {
    struct Case {
        const char* what;
        QByteArray request;
        const char* reply;
    };
    // All replies are exceptions: function | 0x80, followed by code 01 (unknown function), 02 (bad
    // register) or 03 (bad value). Reading 9 registers from 0x10 reaches 0x18, one past the
    // 24-register image. The three-register write from 0x16 likewise reaches 0x18. Addresses 255
    // and 250 are refused as new addresses.
    const Case cases[] = {
        {"unknown register", modbus::readRegisters(3, 0x0100, 1), "038302"},
        {"block running past the image", modbus::readRegisters(3, 0x0010, 9), "038302"},
        {"too many registers", modbus::readRegisters(3, 0x0000, 126), "038303"},
        {"write to unknown register", modbus::writeRegister(3, 0x1000, 1), "038602"},
        {"multiple write partly unknown", modbus::writeRegisters(3, 0x0016, {7, 7, 7}), "039002"},
        {"address out of range", modbus::writeRegister(3, 0x0050, 255), "038603"},
        {"broadcast address as own address", modbus::writeRegister(3, 0x0050, 250), "038603"},
        {"coil value neither on nor off", closedHex("030500C81234"), "038503"},
        {"unknown function", closedHex("030400000001"), "038401"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.request), modbus::closed(hex(c.reply))) << c.what;
    }
    // The partly unknown write is refused as a whole, so 0x16 keeps its 0 value. The refused
    // address writes leave the module at address 3.
    EXPECT_EQ(bus.module(3)->reg(0x0016), 0);
    EXPECT_EQ(bus.module(3)->address(), 3);
}

TEST_F(BusTest, VendorRepliesHaveTheProfilesLengthPerCommand) {
    struct Case {
        std::uint8_t sub, command;
        int length;
    };
    // The pair (0x2A, 0x18) is not in the profile's list and gets 8 bytes.
    for (const Case& c :
         {Case{0x0A, 0x30, 38}, Case{0x1A, 0x05, 5}, Case{0x1A, 0x37, 0}, Case{0x2A, 0x18, 8}}) {
        const QByteArray reply = ask(modbus::vendor(
            3, c.sub, c.command, modbus::kFirmwareGuardFirst, modbus::kFirmwareGuardSecond));
        ASSERT_EQ(reply.size(), c.length) << int(c.command);
        // Replies shorter than 6 bytes are not checked for a header or CRC. Longer ones must
        // repeat the request's first four bytes and end in a valid CRC.
        if (c.length >= 6) {
            EXPECT_EQ(reply.left(4), modbus::vendor(3, c.sub, c.command, 0, 0).left(4));
            EXPECT_EQ(reply, modbus::closed(reply.chopped(2)));
        }
    }
}

TEST_F(BusTest, NineByteVendorFrameWithItsCrcInTheMiddleIsAnswered) {
    // This builds a CRC-closed 6-byte frame followed by three more bytes, making 9 bytes with the
    // CRC in the middle rather than at the end.
    QByteArray frame = modbus::closed(hex("03CE1A40"));
    frame.append(hex("181818"));
    EXPECT_EQ(ask(frame).size(), 8);
}

TEST_F(BusTest, BadFramesAndOtherAddressesGetSilenceButAreLogged) {
    QByteArray bad = modbus::readRegisters(3, 0x0050, 8);
    // Flipping a bit in the last CRC byte makes the CRC check fail.
    bad[7] = static_cast<char>(bad[7] ^ 0x01);
    const QByteArray elsewhere = modbus::readRegisters(4, 0x0050, 8);
    // This frame declares 4 data bytes but carries none.
    const QByteArray countWithoutData = closedHex("03100021000204");
    EXPECT_TRUE(ask(bad).isEmpty());
    EXPECT_TRUE(ask(elsewhere).isEmpty());
    EXPECT_TRUE(ask(hex("03")).isEmpty());
    EXPECT_TRUE(ask(countWithoutData).isEmpty());
    // Every frame is logged in arrival order, including those that got no answer.
    EXPECT_EQ(bus.received(), (QList<QByteArray>{bad, elsewhere, hex("03"), countWithoutData}));
    EXPECT_EQ(bus.faultsInjected(), 0);
}

TEST_F(BusTest, NewAddressTakesEffectAfterTheReply) {
    // The address dialog's frame: new address 7, baud code 1.
    const QByteArray frame = closedHex("03100050000204"
                                       "0007"
                                       "0001");
    // The acknowledgement still comes from address 3. After it, the module answers only at 7 and
    // reports baud code 1.
    EXPECT_EQ(ask(frame), closedHex("031000500002"));
    EXPECT_TRUE(ask(modbus::readRegisters(3, 0x0050, 8)).isEmpty());
    const QByteArray reply = ask(modbus::readRegisters(7, 0x0050, 8));
    ASSERT_EQ(reply.size(), 21);
    EXPECT_EQ(reply.mid(3, 4), hex("00070001"));
}

TEST_F(BusTest, UpperBankConfigurationWritesMoveTheModule) {
    Bus upper;
    upper.add(3, baseProfile("u", "755128", IdBank::Upper));
    // The upper-bank write at 0xF0 sets address 9 and baud code 6. The reply comes from address 3,
    // and further writes must then go to address 9.
    EXPECT_EQ(upper
                  .handle(closedHex("031000F0000204"
                                    "0009"
                                    "0006"))
                  .bytes,
              closedHex("031000F00002"));
    ASSERT_NE(upper.module(9), nullptr);
    EXPECT_EQ(upper.module(9)->reg(0x00F1), 6);
    EXPECT_EQ(upper.handle(closedHex("091000F20001020002")).bytes.size(), 8);
    EXPECT_EQ(upper.module(9)->reg(0x00F2), 2);
}

TEST_F(BusTest, ConfigurationRegistersAroundTheBank) {
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray reply;
    };
    // The cases run in order. The last read relies on the response time written by the case before
    // it. 0x4E and 0x4F sit just below the lower bank and 0x58 just after it. The defaults read
    // back are 0x14, 0 and 0x0205.
    const Case cases[] = {
        {"zero mask", modbus::readRegisters(3, 0x004E, 1), closedHex("0303020014")},
        {"response time", modbus::readRegisters(3, 0x004F, 1), closedHex("0303020000")},
        {"software version", modbus::readRegisters(3, 0x0058, 1), closedHex("0303020205")},
        {"zero mask write", closedHex("0310004E0001020014"), closedHex("0310004E0001")},
        {"response time write", closedHex("0310004F0001020005"), closedHex("0310004F0001")},
        {"response time read back", modbus::readRegisters(3, 0x004F, 1), closedHex("0303020005")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.request), c.reply) << c.what;
    }
}

TEST_F(BusTest, ModelCodeAndRangeWritesShowInTheNextScan) {
    // Writing three registers from 0x55 replaces the code, and writing two registers from 0x53
    // replaces the ranges. The scan then shows both at bytes 9 to 18.
    EXPECT_EQ(ask(closedHex("03100055000306"
                            "373537383937"))
                  .size(),
              8);
    EXPECT_EQ(ask(closedHex("031000530002040105FFFE")).size(), 8);
    const QByteArray reply = ask(modbus::readRegisters(3, 0x0050, 8));
    EXPECT_EQ(reply.mid(9, 10), hex("0105FFFE") + QByteArray("757897"));
}

TEST(WirelessModule, KeepsItsUploadParameters) {
    Profile p = baseProfile("w", "755198");
    p.uploadParameters = true;
    Bus bus;
    bus.add(4, p);
    // The upload parameters at 0x58 and 0x59 read back as 200 and 31.
    EXPECT_EQ(bus.handle(modbus::readRegisters(4, 0x0058, 2)).bytes, closedHex("04030400C8001F"));
    // An interval of 35999 tenths of a second.
    EXPECT_EQ(bus.handle(closedHex("040600588C9F")).bytes, closedHex("040600588C9F"));
    EXPECT_EQ(bus.module(4)->reg(0x0058), 35999);
}

TEST(ShortCodeModule, KeepsItsCodeAndRangesAtBothPlaces) {
    Bus bus;
    // A four-character code is kept at 0x21 and 0x22. The ranges 261 and 16 are kept at 0x24 and
    // 0x25.
    bus.add(2, baseProfile("s", "QMRV", IdBank::Lower, 261, 16));
    EXPECT_EQ(bus.handle(modbus::readRegisters(2, 0x0024, 2)).bytes, closedHex("02030401050010"));
    EXPECT_EQ(bus.handle(modbus::readRegisters(2, 0x0021, 2)).bytes,
              modbus::closed(hex("020304") + QByteArray("QMRV")));

    EXPECT_EQ(bus.handle(modbus::closed(hex("02100021000204") + QByteArray("AB12"))).bytes.size(),
              8);
    EXPECT_EQ(bus.module(2)->modelCode(), QStringLiteral("AB12"));
    // Ranges written through 0x53 show up at 0x24, here as 0x012C = 300 and 0x0014 = 20.
    EXPECT_EQ(bus.handle(modbus::writeRegisters(2, 0x0053, {300, 20})).bytes.size(), 8);
    EXPECT_EQ(bus.handle(modbus::readRegisters(2, 0x0024, 2)).bytes, closedHex("020304012C0014"));
}

TEST(Broadcast, EveryModuleTakesTheAddressAndNobodyAnswers) {
    Bus bus;
    bus.add(17, baseProfile("a", "753798"));
    // [250, 16, 0x0020, 1 register, 2 bytes, new address 5, baud code 4]
    EXPECT_TRUE(bus.handle(closedHex("FA100020000102"
                                     "0504"))
                    .bytes.isEmpty());
    ASSERT_NE(bus.module(5), nullptr);
    EXPECT_EQ(bus.module(5)->reg(0x0050), 5);
    EXPECT_EQ(bus.module(5)->reg(0x0051), 4);
    EXPECT_EQ(bus.handle(modbus::readRegisters(5, 0x0050, 8)).bytes.size(), 21);
    // A read sent to the broadcast address gets no reply either.
    EXPECT_TRUE(bus.handle(modbus::readRegisters(250, 0x0050, 8)).bytes.isEmpty());
}

TEST(Broadcast, OtherBroadcastWritesTakeEffectSilently) {
    Bus bus;
    bus.add(1, baseProfile("a", "753798"));
    bus.add(2, baseProfile("b", "753798"));
    EXPECT_TRUE(bus.handle(modbus::writeRegister(250, 0x004E, 50)).bytes.isEmpty());
    EXPECT_EQ(bus.module(1)->reg(0x004E), 50);
    EXPECT_EQ(bus.module(2)->reg(0x004E), 50);
}

TEST(SharedAddress, BothModulesAnswerAndCollide) {
    Bus bus;
    bus.add(1, baseProfile("a", "753798"));
    bus.add(1, baseProfile("b", "755128", IdBank::Upper));
    // Both modules reply and their bytes are concatenated. The lower-bank module sends the full
    // 21-byte block. The upper-bank module sends 5 bytes, the length of an exception reply.
    EXPECT_EQ(bus.handle(modbus::readRegisters(1, 0x0050, 8)).bytes.size(), 21 + 5);
}

TEST(ProfileHooks, CustomFramesAndWriteReactions) {
    Profile p = baseProfile("h", "753798");
    p.blocks = {{0x0000, 4}};
    p.custom = [](Module&, const QByteArray& frame) -> std::optional<QByteArray> {
        // For function 0x41 the hook's bytes are returned as they are. Any other frame returns
        // nullopt.
        if (frame.at(1) == 0x41) {
            return QByteArray("odd");
        }
        return std::nullopt;
    };
    p.onWrite = [](Module& m, std::uint16_t reg, std::uint16_t value) {
        if (reg == 0x0003 && value == 0) {
            fill(m, 0x0000, 3, 0); // a clear command
        }
    };
    p.onCoilWrite = [](Module& m, std::uint16_t coil, bool on) {
        m.setReg(0x0002, static_cast<std::uint16_t>(on ? coil : 0));
    };
    Bus bus;
    Module& m = bus.add(1, p);
    fill(m, 0x0000, 3, 9);
    EXPECT_EQ(bus.handle(closedHex("0141")).bytes, QByteArray("odd"));
    bus.handle(modbus::writeCoil(1, 0x0007, true));
    // The coil hook stored the coil number 7 in register 2.
    EXPECT_EQ(m.reg(0x0002), 7);
    bus.handle(modbus::writeRegister(1, 0x0003, 0));
    // Writing 0 to register 3 triggers the clear, which fills registers 0 to 2 with 0. This also
    // undoes the 7 the coil hook stored in register 2.
    EXPECT_EQ(m.reg(0x0000), 0);
    EXPECT_EQ(m.reg(0x0002), 0);
}

} // namespace
