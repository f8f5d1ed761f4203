// The simulated power modules: what they hold, how their counters run, and the writes and odd
// frames their panels send.
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/decoding/phase_code.h"
#include "sim/bus.h"
#include "sim/module.h"
#include "sim/profiles.h"

using namespace sim;

namespace {

// The two guard bytes that calibration vendor frames carry after their command; the guard test
// below shows the module refuses them swapped or missing.
constexpr std::uint8_t kGuard = modbus::kFirmwareGuardFirst;
constexpr std::uint8_t kGuard2 = modbus::kFirmwareGuardSecond;

// Reads a register's sixteen bits as two's complement, so 0xFFFF reads as -1; power, power factor
// and reactive power registers that go negative are read through this.
std::int16_t signedAt(const Module& m, std::uint16_t reg) {
    return static_cast<std::int16_t>(m.reg(reg));
}

// Joins two consecutive registers into one 32-bit counter, the register at reg giving the high
// word: 0x0001 then 0x86A0 gives 100000.
std::uint32_t counterAt(const Module& m, std::uint16_t reg) {
    return static_cast<std::uint32_t>(m.reg(reg)) << 16 | m.reg(reg + 1);
}

TEST(PowerProfiles, EveryCodeOfThePanelsFindsItsModule) {
    const std::pair<const char*, const char*> codes[] = {
        {"755678", "power7"},        {"H75377", "power12c"},      {"753773", "power12c"},
        {"78577J", "power12c"},      {"755193", "meter3p"},       {"755978", "meter3p"},
        {"759897", "meter3p3w"},     {"759887", "meter3p3w"},     {"775198", "power3ch"},
        {"H75897", "power12b"},      {"H75517", "power12b"},      {"758328", "power-multi12"},
        {"756328", "power3p-loop"},  {"756728", "power3p-loop"},  {"756708", "power3p-loop"},
        {"757878", "power3p-loop4"}, {"65787H", "power3p-loop4"}, {"75787H", "power3p-loop4"},
    };
    // ASSERT_NE ends the case on the first code with no profile, so the name check never
    // dereferences null.
    for (const auto& [code, name] : codes) {
        const Profile* profile = findProfile(QString::fromLatin1(code));
        ASSERT_NE(profile, nullptr) << code;
        EXPECT_EQ(profile->name, QString::fromLatin1(name)) << code;
    }
}

// Their readings run through 0x0050, so the twelve-channel modules keep their identification
// in the upper bank, where a scan of the upper bank finds their codes.
TEST(PowerProfiles, TwelveChannelModulesIdentifyInTheUpperBank) {
    const std::pair<const char*, const char*> modules[] = {
        {"power12a", "75837A"}, {"power12a-v", "75897A"}, {"power12d", "75677A"}};
    for (const auto& [name, code] : modules) {
        Bus bus;
        const Module& m = *bus.add(1, QString::fromLatin1(name));
        // The code sits five registers into the upper bank, at 0x00F5-0x00F7, two characters per
        // register, high byte first, so three registers spell six characters.
        EXPECT_EQ(m.bankBase(), 0x00F0) << name;
        QByteArray spelled;
        for (std::uint16_t r = 0; r < 3; ++r) {
            const std::uint16_t word = m.reg(0x00F5 + r);
            spelled.append(static_cast<char>(word >> 8));
            spelled.append(static_cast<char>(word & 0xFF));
        }
        EXPECT_EQ(spelled, QByteArray(code)) << name;
    }
}

// Registers 15-21 hold the seven channels' powers and 22-28 their power factors in
// ten-thousandths, so 5000 is a factor of 0.5, the sixty-degree bench of the test's name.
TEST(PowerProfiles, SevenChannelImageIsOnTheSixtyDegreeBench) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("power7"));
    EXPECT_EQ(m.reg(0), 10000); // full-scale voltage
    EXPECT_EQ(m.reg(7), 10000); // full-scale current
    EXPECT_EQ(m.reg(14), 5000); // 50.00 Hz
    for (std::uint16_t ch = 0; ch < 6; ++ch) {
        // A tolerance of 20 is a power factor within 0.002 of one half.
        EXPECT_NEAR(signedAt(m, 22 + ch), 5000, 20) << ch; // power factor about one half
        EXPECT_GT(signedAt(m, 15 + ch), 0);
    }
    // Channel 7 is wired backwards: negative power, power factor and reactive power.
    EXPECT_NEAR(signedAt(m, 28), -5000, 20);
    EXPECT_LT(signedAt(m, 21), 0);
    EXPECT_LT(signedAt(m, 35), 0);
    // Channel 1's import counter (36) and channel 7's export counter (62) already hold counts
    // before any animation.
    EXPECT_GT(counterAt(m, 36), 0u);
    EXPECT_GT(counterAt(m, 62), 0u);
}

TEST(PowerProfiles, CountersRunWithThePowerTheModuleShows) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("power7"));
    // Import counters run from 36 to 48 for channels 1-7 and export counters from 50 to 62, two
    // registers each.
    const std::uint32_t import1 = counterAt(m, 36);
    const std::uint32_t import7 = counterAt(m, 48);
    const std::uint32_t export1 = counterAt(m, 50);
    const std::uint32_t export7 = counterAt(m, 62);
    // animate takes a time in milliseconds; the call at 0 and the call at 100000 let the counters
    // advance over 100 s.
    bus.animate(0);
    bus.animate(100000); // 100 s at about half of full-scale power: about 50 counts
    // Full scale for 100 s would give about 100 counts, so about one count per full-scale second;
    // half scale gives about 50.
    EXPECT_NEAR(counterAt(m, 36) - import1, 50.0, 1.0);
    // Channel 7's power is negative and channel 1's positive, so channel 7's import and channel
    // 1's export counters must stand still.
    EXPECT_EQ(counterAt(m, 48), import7);
    EXPECT_EQ(counterAt(m, 50), export1);
    EXPECT_NEAR(counterAt(m, 62) - export7, 50.0, 1.0);

    // Zeroing power register 15 stops channel 1's import counter, so counters follow the power
    // register the module currently holds.
    m.setReg(15, 0); // a test can hold a counter still by zeroing its power
    const std::uint32_t held = counterAt(m, 36);
    bus.animate(200000);
    EXPECT_EQ(counterAt(m, 36), held);
}

TEST(PowerProfiles, ThreePhaseTotalsCountInThreeTimesFullScale) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("meter3p"));
    // Register 16 holds the three-phase total counter and 30 phase A's.
    const std::uint32_t total = counterAt(m, 16);
    const std::uint32_t phaseA = counterAt(m, 30);
    bus.animate(0);
    bus.animate(1000000);
    // Per phase about 0.7 of full scale; the total register counts three phases in 3x units, so
    // both counters run alike per phase and the total at three times the rate.
    const double phaseRate = (counterAt(m, 30) - phaseA) / 1000.0;
    const double totalRate = (counterAt(m, 16) - total) / 1000.0;
    // Over 1000 s phase A gains about 500 counts and the total about 1500, three times as many.
    EXPECT_NEAR(phaseRate, 0.5, 0.05);
    EXPECT_NEAR(totalRate / phaseRate, 3.0, 0.1);
}

// One clear check: the profile, the register a single zero is written to, and the first register
// of each 32-bit counter that must read zero afterwards.
struct ClearCase {
    const char* profile;
    std::uint16_t clearRegister;
    std::vector<std::uint16_t> counters;
};

TEST(PowerProfiles, EnergyClearZeroesEveryCounter) {
    const ClearCase cases[] = {
        {"power7", 0x00E0, {36, 48, 50, 62}},
        {"power12c", 0x00E0, {49, 71}},
        {"meter3p", 0x0080, {16, 18, 20, 22, 30, 34}},
        {"meter3p3w", 0x0080, {16, 18, 20, 22}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.profile);
        Bus bus;
        // Address 3 makes the case hold away from the default address 1.
        Module& m = *bus.add(3, QString::fromLatin1(c.profile));
        const QByteArray reply = bus.handle(modbus::writeRegisters(3, c.clearRegister, {0})).bytes;
        // The expected reply is the request's first six bytes (address, function, start register,
        // count) with a fresh CRC, the usual function-16 acknowledgement.
        EXPECT_EQ(reply, modbus::closed(modbus::writeRegisters(3, c.clearRegister, {0}).left(6)));
        for (std::uint16_t reg : c.counters) {
            EXPECT_EQ(counterAt(m, reg), 0u) << reg;
        }
    }
}

TEST(PowerProfiles, RangeWriteSticksAndRescalesTheReadings) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("meter3p"));
    const std::uint16_t volts = m.reg(0);
    // Two registers from 0x0053: 500 into the voltage range and 10 into the next.
    bus.handle(modbus::writeRegisters(1, 0x0053, {500, 10}));
    EXPECT_EQ(m.reg(0x0053), 500);
    EXPECT_EQ(m.reg(0x0054), 10);
    // Register 0 ends at about half its former value, so the module rescales the reading it holds
    // instead of only storing the new range.
    EXPECT_NEAR(m.reg(0), volts / 2.0, 1.0);
}

TEST(PowerProfiles, ModelCodeWriteOfTheLastFourCharacters) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("meter3p"));
    // The two words spell "5198" high byte first and replace the code's last four characters,
    // giving "755198"; the 8-byte reply is a function-16 acknowledgement.
    const QByteArray reply = bus.handle(modbus::writeRegisters(1, 0x0056, {0x3531, 0x3938})).bytes;
    EXPECT_EQ(reply.size(), 8);
    EXPECT_EQ(m.modelCode(), QStringLiteral("755198"));
}

QByteArray wideReset(int address) {
    QByteArray frame;
    // 0xFE, the module address as two bytes high first, function 16 to register 0x0082, one
    // register, byte count 2, value 0; modbus::closed then appends the CRC.
    for (int b : {0xFE, address >> 8, address & 0xFF, 0x10, 0x00, 0x82, 0x00, 0x01, 0x02, 0, 0}) {
        frame.append(static_cast<char>(b));
    }
    return modbus::closed(frame);
}

TEST(PowerProfiles, ThreeWireMeterAnswersTheResetWithTheTwoByteAddress) {
    Bus bus;
    bus.add(5, QStringLiteral("meter3p3w"));
    bus.add(6, QStringLiteral("meter3p"));
    // Only meter3p3w answers this frame; its reply carries the one-byte address 05 with the rest
    // of a function-16 acknowledgement.
    EXPECT_EQ(bus.handle(wideReset(5)).bytes, modbus::closed(QByteArray::fromHex("051000820001")));
    EXPECT_TRUE(bus.handle(wideReset(6)).bytes.isEmpty()); // a meter without the frame
    EXPECT_TRUE(bus.handle(wideReset(7)).bytes.isEmpty()); // nobody there
    // 0x0105 has the low byte 5 but a high byte of 1, so both address bytes must match.
    EXPECT_TRUE(bus.handle(wideReset(0x0105)).bytes.isEmpty());
    QByteArray spoiled = wideReset(5);
    // Byte 9 is the high byte of the written value; changing it after the CRC was made leaves
    // neither a zero value nor a matching CRC, and the frame gets no answer.
    spoiled[9] = 1;
    EXPECT_TRUE(bus.handle(spoiled).bytes.isEmpty());
}

// One vendor request: the sub-function and command bytes, and the reply length in bytes the panel
// waits for.
struct VendorCase {
    const char* profile;
    int sub, command, length;
};

TEST(PowerProfiles, VendorRepliesHaveTheLengthsThePanelsAwait) {
    const VendorCase cases[] = {
        {"power7", 0x0A, 0x30, 42},   {"power7", 0x1A, 0x32, 21},  {"power7", 0x1A, 0x05, 5},
        {"power7", 0x1A, 0x37, 8},    {"power7", 0x2A, 0x47, 8},   {"power12c", 0x0A, 0x31, 38},
        {"power12c", 0x1A, 0x33, 38}, {"meter3p", 0x0A, 0x30, 16}, {"meter3p", 0x0A, 0x31, 22},
        {"meter3p", 0x1A, 0x31, 16},  {"meter3p", 0x1A, 0x7B, 6},  {"meter3p3w", 0x2A, 0x19, 6},
        {"power3ch", 0x2A, 0x18, 6},
    };
    for (const VendorCase& c : cases) {
        Bus bus;
        bus.add(1, QString::fromLatin1(c.profile));
        const auto sub = static_cast<std::uint8_t>(c.sub);
        const auto command = static_cast<std::uint8_t>(c.command);
        EXPECT_EQ(bus.handle(modbus::vendor(1, sub, command, kGuard, kGuard2)).bytes.size(),
                  c.length)
            << c.profile << " " << c.sub << " " << c.command;
    }
}

// The power factor a register holds, sign and magnitude.
double factorOf(std::uint16_t reg) {
    // Sign-magnitude, not two's complement: the top bit is the sign and the low fifteen bits the
    // magnitude in ten-thousandths, so 0x8000 | 5000 gives -0.5.
    const double magnitude = (reg & 0x7FFF) / 10000.0;
    return reg & 0x8000 ? -magnitude : magnitude;
}

TEST(PowerProfiles, PhaseCodesMoveThePhaseErrorByTheirAmount) {
    Bus bus;
    Module& seven = *bus.add(1, QStringLiteral("power7"));
    const std::uint16_t factory = seven.reg(22);
    ASSERT_GT(std::abs(factory - 5000), 3);
    // The code the panel makes of the reading takes the error out to within a half-step.
    const auto code = phaseCode(factorOf(seven.reg(22)), {.target = 0.5, .offset = -2});
    ASSERT_TRUE(code);
    // The code goes in the first data byte and only the second byte is a guard.
    bus.handle(modbus::vendor(1, 0x2A, 0x41, static_cast<std::uint8_t>(*code), kGuard2));
    EXPECT_LE(std::abs(seven.reg(22) - 5000), 3);
    // The neutral code (24, sent two lower) changes nothing; one that asks for ten half-steps
    // more moves the reading by about as much.
    const std::uint16_t calibrated = seven.reg(22);
    bus.handle(modbus::vendor(1, 0x2A, 0x41, 22, kGuard2));
    // The neutral code keeps the calibrated value, so on power7 a code moves the reading from
    // where it stands.
    EXPECT_EQ(seven.reg(22), calibrated);
    bus.handle(modbus::vendor(1, 0x2A, 0x41, 12, kGuard2));
    // Code 12 is ten below the sent neutral 22; at about 2.25 counts a half-step the reading falls
    // about 22.5, within 1.5.
    EXPECT_NEAR(seven.reg(22) - calibrated, -10 * 2.25, 1.5);

    Module& meter = *bus.add(2, QStringLiteral("meter3p"));
    const std::uint16_t phaseC = meter.reg(12);
    // Phases A and B (registers 10 and 11) are aimed at 0.7071; the three codes fill the command
    // byte and both data bytes.
    const auto codes = threePhaseCodes(factorOf(meter.reg(10)), factorOf(meter.reg(11)), 0.7071);
    ASSERT_TRUE(codes);
    bus.handle(modbus::vendor(2, 0x2A, (*codes)[0], (*codes)[1], (*codes)[2]));
    EXPECT_LE(std::abs(meter.reg(10) - 7071), 3);
    EXPECT_LE(std::abs(meter.reg(11) - 7071), 3);
    EXPECT_EQ(meter.reg(12), phaseC) << "the neutral code leaves phase C alone";
    bus.handle(modbus::vendor(2, 0x2A, 0x18, 0x18, 0x18)); // back to the initial value
    // On power7 a neutral code kept the calibrated reading; here three neutral codes put meter3p's
    // phases back where they started.
    EXPECT_GT(std::abs(meter.reg(10) - 7071), 3);
}

TEST(PowerProfiles, ModulesTakeOnlyCalibrationFramesWithTheirGuard) {
    Bus bus;
    Module& seven = *bus.add(1, QStringLiteral("power7"));
    const std::uint16_t factory = seven.reg(22);
    struct Case {
        const char* what;
        QByteArray frame;
        bool answered;
    };
    // The accepted frames are zero calibration with both guards in order and the initial phase
    // value, whose first data byte is the value and second the guard; channel 25 is refused even
    // with both guards.
    const Case cases[] = {
        {"zero calibration", modbus::vendor(1, 0x0A, 0x30, kGuard, kGuard2), true},
        {"zero calibration, guard swapped", modbus::vendor(1, 0x0A, 0x30, kGuard2, kGuard), false},
        {"group calibration without a guard", modbus::vendor(1, 0x1A, 0x32, 0x00, 0x00), false},
        {"channel 25", modbus::vendor(1, 0x1A, 25, kGuard, kGuard2), false},
        {"initial phase value", modbus::vendor(1, 0x1A, 0x37, 20, kGuard2), true},
        {"initial phase value, wrong guard", modbus::vendor(1, 0x1A, 0x37, 20, kGuard), false},
        {"unknown zero command", modbus::vendor(1, 0x0A, 0x39, kGuard, kGuard2), false},
        {"channel phase, wrong guard", modbus::vendor(1, 0x2A, 0x41, 10, 0x11), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!bus.handle(c.frame).bytes.isEmpty(), c.answered) << c.what;
    }
    // The accepted initial-phase-value frame also leaves register 22 where it was.
    EXPECT_EQ(seven.reg(22), factory) << "a refused phase code changes nothing";
}

TEST(PowerProfiles, CalibrationRepliesReportTheMeasuredValues) {
    Bus bus;
    Module& seven = *bus.add(1, QStringLiteral("power7"));
    const QByteArray reply = bus.handle(modbus::vendor(1, 0x0A, 0x30, kGuard, kGuard2)).bytes;
    ASSERT_EQ(reply.size(), 42);
    // Address 01, vendor function 0xCE, then the request's sub-function 0x0A and command 0x30.
    EXPECT_EQ(reply.left(4), QByteArray::fromHex("01CE0A30"));
    // Channel 1's voltage first, high byte first.
    EXPECT_EQ(static_cast<std::uint8_t>(reply.at(4)) << 8 | static_cast<std::uint8_t>(reply.at(5)),
              seven.reg(0));
    // Guards against the check above passing on two zero bytes.
    EXPECT_NE(seven.reg(0), 0);
}

} // namespace

// Channel 2's phase code goes out with command 0x42, sent as the code reckons it with no offset;
// each module must answer with 8 bytes and bring channel 2's factor within 3 of its target.
TEST(PowerProfiles, MultiChannelModulesTakeTheirChannelPhaseCodesAsSent) {
    struct Case {
        const char* profile;
        std::uint16_t factorReg; // channel 2's power factor
        PhaseCodeRule rule;
        std::int16_t target;
    };
    const Case cases[] = {
        {"power-multi12", 28, {}, 7071},
        {"power3p-loop", 78, {.target = 0.5}, 5000},
    };
    for (const Case& c : cases) {
        Bus bus;
        Module& m = *bus.add(1, QString::fromLatin1(c.profile));
        // The factory value must start more than 3 from the target, otherwise a wrong code could
        // still pass.
        ASSERT_GT(std::abs(signedAt(m, c.factorReg) - c.target), 3) << c.profile;
        const auto code = phaseCode(factorOf(m.reg(c.factorReg)), c.rule);
        ASSERT_TRUE(code) << c.profile;
        const Answer answer =
            bus.handle(modbus::vendor(1, 0x2A, 0x42, static_cast<std::uint8_t>(*code), kGuard2));
        EXPECT_EQ(answer.bytes.size(), 8) << c.profile;
        EXPECT_LE(std::abs(signedAt(m, c.factorReg) - c.target), 3) << c.profile;
    }
}

TEST(PowerProfiles, LoopTotalsAreTheSumsOfTheirThreePhases) {
    Bus bus;
    Module& m = *bus.add(1, QStringLiteral("power3p-loop"));
    for (std::uint16_t loop = 0; loop < 4; ++loop) {
        int phases = 0;
        for (std::uint16_t p = 0; p < 3; ++p) {
            // The four loops' phase powers sit three to a loop from register 65, loop n's at 65 +
            // 3n to 67 + 3n.
            phases += signedAt(m, 65 + 3 * loop + p);
        }
        // Loop totals count against three times full-scale power.
        EXPECT_NEAR(signedAt(m, 17 + loop) * 3, phases, 4) << loop;
    }
    EXPECT_LT(signedAt(m, 20), 0) << "loop 4 feeds back";
    // counterAt reads registers 55 and 56 as loop 4's export counter.
    EXPECT_GT(counterAt(m, 55), 0u) << "and its export counter has run";
    Module& four = *bus.add(2, QStringLiteral("power3p-loop4"));
    EXPECT_EQ(four.reg(1), 10000); // channel 1's voltage after its current
    EXPECT_EQ(four.reg(23), 0);    // loop 4 is not wired
    EXPECT_EQ(four.reg(48), 5000); // 50.00 Hz
}
