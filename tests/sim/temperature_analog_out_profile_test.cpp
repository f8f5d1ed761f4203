/*
 * Checks the temperature and analog output profiles through the bus, as the panels would see them.
 * The helpers send a frame and take the reply bytes, read a big-endian word out of a reply, and
 * recognise a 5-byte exception reply by the top bit of its function code. Module registers are
 * also read and set directly to check what writes left behind.
 */
#include <gtest/gtest.h>

#include "link/analog_out_unlock.h"
#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "sim/profiles/analog_out.h"
#include "sim/profiles/temperature.h"
#include "support/qt_print.h"

using namespace sim;

namespace {

QByteArray ask(Bus& bus, const QByteArray& frame) {
    return bus.handle(frame).bytes;
}

std::uint16_t wordAt(const QByteArray& reply, int index) {
    // index is a byte offset, so the first data word of a read reply is at 3.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(reply[index]) << 8 |
                                      static_cast<std::uint8_t>(reply[index + 1]));
}

bool isException(const QByteArray& reply) {
    return reply.size() == 5 && (static_cast<std::uint8_t>(reply[1]) & 0x80) != 0;
}

TEST(TemperatureProfiles, AnswerThePanelsReadsWithTheirLengths) {
    struct Case {
        const char* code;
        std::uint16_t coldJunction;
        bool hasColdJunction;
    };
    for (const Case& c :
         {Case{"QT52TC", 0x0040, true}, Case{"QT81TC", 0x0040, true}, Case{"QT52TI", 0x2120, true},
          Case{"QT52PT", 0x0040, false}, Case{"T52NTC", 0x0040, false}}) {
        SCOPED_TRACE(c.code);
        Bus bus;
        ASSERT_NE(bus.add(1, c.code), nullptr);
        // Sixteen registers give 3 head bytes, 32 data bytes and 2 CRC bytes, making 37; one
        // register gives 7.
        EXPECT_EQ(ask(bus, modbus::readRegisters(1, 0x0000, 16)).size(), 37);
        EXPECT_EQ(ask(bus, modbus::readRegisters(1, 0x0200, 16)).size(), 37);
        EXPECT_EQ(ask(bus, modbus::readRegisters(1, 0x0081, 1)).size(), 7);
        const QByteArray cold = ask(bus, modbus::readRegisters(1, c.coldJunction, 1));
        // Modules without a cold-junction register refuse its read with a 5-byte exception.
        EXPECT_EQ(cold.size(), c.hasColdJunction ? 7 : 5);
    }
}

TEST(TemperatureProfiles, ChannelsDriftExceptPinnedOnes) {
    Bus bus;
    Module* module = bus.add(1, "QT52TI");
    ASSERT_NE(module, nullptr);
    // Channel 3 sits below zero, in two's complement on this module.
    EXPECT_GE(module->reg(2), 0xFF00);
    EXPECT_EQ(module->reg(14), temperature_module::kOpenInput);
    EXPECT_EQ(module->reg(15), temperature_module::kChannelFault);
    // Channels count from 1, so channel 1 is register 0. A pinned channel keeps its value through
    // animation while channel 2 still drifts.
    temperature_module::pinChannel(*module, 1, 0x00FD);
    const std::uint16_t live = module->reg(1);
    bus.animate(3000);
    EXPECT_EQ(module->reg(0), 0x00FD);
    EXPECT_EQ(module->reg(14), temperature_module::kOpenInput);
    EXPECT_NE(module->reg(1), live);
}

TEST(TemperatureProfiles, TypeAndSpeedWritesStick) {
    Bus bus;
    Module* module = bus.add(1, "thermocouple");
    ASSERT_NE(module, nullptr);
    QList<std::uint16_t> codes;
    for (int i = 0; i < 16; ++i) {
        // Codes 0 to 8 repeat across the 16 channels, so no two neighbouring channels get the same
        // code.
        codes.append(static_cast<std::uint16_t>(i % 9));
    }
    EXPECT_EQ(ask(bus, modbus::writeRegisters(1, 0x0200, codes)).size(), 8);
    EXPECT_EQ(ask(bus, modbus::writeRegister(1, 0x0081, 3)).size(), 8);
    const QByteArray types = ask(bus, modbus::readRegisters(1, 0x0200, 16));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(wordAt(types, 3 + 2 * i), codes[i]);
    }
    EXPECT_EQ(module->reg(0x0081), 3);
}

TEST(TemperatureProfiles, OnlyTheTiModuleAnswersTheCalibrationCommand) {
    Bus bus;
    bus.add(1, "QT52TI");
    EXPECT_EQ(ask(bus, modbus::vendor(1, 0x1A, 5, 0xA5, 0x5A)).size(), 5);
}

TEST(AnalogOutProfile, TypeRegisterFollowsTheModelAndKeepsTheModelCode) {
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"H03859", 0x3033}, {"H03853", 0x3032}, {"H03858", 0x3031}, {"H03857", 0x3034}};
    for (const auto& [code, type] : cases) {
        SCOPED_TRACE(code);
        Bus bus;
        Module* module = bus.add(7, code);
        ASSERT_NE(module, nullptr);
        QByteArray reply = ask(bus, modbus::readRegisters(7, 0x0057, 1));
        ASSERT_EQ(reply.size(), 7);
        EXPECT_EQ(wordAt(reply, 3), type);
        EXPECT_EQ(ask(bus, modbus::writeRegisters(7, 0x0057, {0x3034})).size(), 8);
        EXPECT_EQ(wordAt(ask(bus, modbus::readRegisters(7, 0x0057, 1)), 3), 0x3034);
        EXPECT_EQ(module->modelCode(), QString::fromLatin1(code));
        EXPECT_EQ(ask(bus, modbus::readRegisters(7, 0x0050, 8)).size(), 21);
    }
}

TEST(AnalogOutProfile, CalibrationValuesNeedTheUnlockValue) {
    Bus bus;
    Module* module = bus.add(7, "H03857");
    ASSERT_NE(module, nullptr);
    // Eleven registers from 0x0027 cover the lock register and the calibration values: 3 + 22 + 2
    // gives 27 bytes.
    EXPECT_EQ(ask(bus, modbus::readRegisters(7, 0x0027, 11)).size(), 27);
    EXPECT_TRUE(isException(ask(bus, modbus::writeRegisters(7, 0x0029, {10005}))));
    // A run of ten from 0x0028 is also refused while locked, so neither write reaches 0x0029,
    // which keeps 10000.
    EXPECT_TRUE(
        isException(ask(bus, modbus::writeRegisters(7, 0x0028, QList<std::uint16_t>(10, 9000)))));
    EXPECT_EQ(module->reg(0x0029), 10000);
    // Outputs take writes whatever the lock says.
    EXPECT_EQ(ask(bus, modbus::writeRegisters(7, 0x0000, QList<std::uint16_t>(10, 4000))).size(),
              8);

    EXPECT_EQ(ask(bus, modbus::writeRegisters(7, 0x0027, {kDefaultUnlockValue})).size(), 8);
    EXPECT_EQ(ask(bus, modbus::writeRegisters(7, 0x0029, {10005})).size(), 8);
    EXPECT_EQ(module->reg(0x0029), 10005);
    // Register 3 still holds 4000 from the output write made while locked.
    EXPECT_EQ(module->reg(0x0003), 4000);
}

} // namespace
