/*
 * Checks the catalogue of module profiles and the helpers in the profile kit. Profiles are looked
 * up by name or by any of their codes, and the demo set is loaded onto one bus at distinct
 * addresses. The bus's animate calls move live values according to the time given. Profile-kit
 * helpers are tested through a profile built by baseProfile, whose blocks, animate or custom are
 * replaced before it is added to a bus.
 */
#include <gtest/gtest.h>

#include <set>

#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "sim/profile_kit.h"
#include "sim/profiles.h"

using namespace sim;

namespace {

TEST(Profiles, NamesAreUniqueAndCodesFitTheIdentificationBlock) {
    std::set<QString> names;
    for (const Profile& p : allProfiles()) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name.toStdString();
        for (const QString& code : QStringList{p.modelCode} + p.otherCodes) {
            EXPECT_TRUE(code.size() >= 1 && code.size() <= 6) << code.toStdString();
            // Latin-1 and UTF-8 bytes match only for ASCII text, since any character above 127
            // takes two bytes in UTF-8.
            EXPECT_EQ(code.toLatin1(), code.toUtf8()) << code.toStdString();
        }
    }
}

TEST(Profiles, FoundByNameOrByAnyOfTheirCodes) {
    ASSERT_NE(findProfile("battery"), nullptr);
    EXPECT_EQ(findProfile("793798"), findProfile("battery"));
    EXPECT_EQ(findProfile("nothing-like-this"), nullptr);
    for (const Profile& p : allProfiles()) {
        for (const QString& code : p.otherCodes) {
            Bus bus;
            // A module added by one of the other codes reports that code as its model code, not
            // the profile's main one.
            ASSERT_NE(bus.add(1, code), nullptr);
            EXPECT_EQ(bus.module(1)->modelCode(), code);
        }
    }
}

// Every demo module identifies in its own bank with its code, and its live values move.
TEST(Profiles, DemoModulesIdentifyAndLive) {
    Bus bus;
    std::set<std::uint8_t> addresses;
    for (const DemoModule& demo : demoModules()) {
        EXPECT_TRUE(addresses.insert(demo.address).second);
        ASSERT_NE(bus.add(demo.address, demo.profile), nullptr) << demo.profile.toStdString();
    }
    std::set<IdBank> banks;
    for (const auto& module : bus.modules()) {
        const Profile& p = module->profile();
        banks.insert(p.idBank);
        const QByteArray reply =
            bus.handle(modbus::readRegisters(module->address(), module->bankBase(), 8)).bytes;
        ASSERT_EQ(reply.size(), 21) << p.name.toStdString();
        // Modules in the Extended bank are not required to report the profile's model code.
        if (p.idBank != IdBank::Extended) {
            EXPECT_EQ(module->modelCode(), p.modelCode);
        }
        EXPECT_TRUE(p.animate) << p.name.toStdString();
    }
    EXPECT_EQ(banks.size(), 3u);

    // Gathers every register of every block of every module in bus order, so one comparison shows
    // whether anything moved.
    const auto image = [&bus] {
        std::vector<std::uint16_t> values;
        for (const auto& module : bus.modules()) {
            for (const RegisterBlock& block : module->profile().blocks) {
                for (int i = 0; i < block.count; ++i) {
                    values.push_back(module->reg(static_cast<std::uint16_t>(block.start + i)));
                }
            }
        }
        return values;
    };
    bus.animate(0);
    const auto before = image();
    bus.animate(3000);
    EXPECT_NE(image(), before);
}

// Every demo module with energy counters clears them as the module does when its panel's
// "电量清零" writes the clear register, and counts on from zero.
TEST(Profiles, EnergyClearStartsTheCountersFromZero) {
    const struct {
        const char* profile;
        std::uint16_t clearRegister;
        std::uint16_t firstCounter;
        int counters;
    } cases[] = {
        {"dcmeter", 0x0080, 0x0003, 2},   {"power7", 0x00E0, 36, 14},
        {"meter3p-alarm", 0x0080, 16, 4}, {"power3p-loop", 0x00E0, 33, 16},
        {"ac16", 0x00E0, 0x002B, 16},
    };
    constexpr std::uint8_t kAddress = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        Bus bus;
        Module* module = bus.add(kAddress, QString::fromLatin1(c.profile));
        ASSERT_NE(module, nullptr);
        const auto total = [&] {
            quint64 sum = 0;
            for (int i = 0; i < c.counters; ++i) {
                // Each counter spans two registers, high word first, and the mask keeps the low 31
                // bits of the pair.
                const auto reg = static_cast<std::uint16_t>(c.firstCounter + 2 * i);
                sum += ((static_cast<quint64>(module->reg(reg)) << 16) | module->reg(reg + 1)) &
                       0x7FFFFFFF;
            }
            return sum;
        };
        bus.animate(0);
        // Ten minutes of simulated time give each module counts to clear.
        bus.animate(600'000);
        const quint64 counted = total();
        ASSERT_GT(counted, 0u);
        // A single-register write through function 16, answered by the usual 8-byte echo of
        // address, function, start, count and CRC.
        const QByteArray reply =
            bus.handle(modbus::writeRegisters(kAddress, c.clearRegister, {0})).bytes;
        ASSERT_EQ(reply.size(), 8);
        EXPECT_EQ(total(), 0u);
        bus.animate(660'000);
        EXPECT_GT(total(), 0u) << "the counters go on";
        // One minute of counting after the clear, against ten minutes before it, should come to
        // about a tenth of the earlier total. That is well under a fifth, whereas counting on from
        // the old value would exceed it.
        EXPECT_LT(total(), counted / 5) << "from zero, not from where they were";
    }
}

TEST(ProfileKit, WanderStaysWithinItsSpread) {
    Profile p = baseProfile("w", "753798");
    p.blocks = {{0x0000, 8}};
    p.animate = wander(0x0000, 8, 1000, 25, 10000);
    Bus bus;
    Module& m = bus.add(1, p);
    for (qint64 t = 0; t < 20000; t += 700) {
        bus.animate(t);
        for (std::uint16_t r = 0; r < 8; ++r) {
            // The wander keeps every register within 25 of 1000, sampled 29 times at 700 ms
            // intervals.
            EXPECT_GE(m.reg(r), 975);
            EXPECT_LE(m.reg(r), 1025);
        }
    }
}

// Writes that reach the locked registers are refused until the lock holds the unlock value;
// a lock of single writes lets function 16 through.
TEST(ProfileKit, LockedRegistersTakeWritesOnlyWhenUnlocked) {
    for (const bool singleWritesOnly : {false, true}) {
        Profile p = baseProfile("locked", "753798");
        p.blocks = {{0x000C, 8}, {0x0020, 1}}; // 0x0010 to 0x0013 locked
        const WriteLock lock{.lock = 0x0020,
                             .unlockValue = 0x55AA,
                             .first = 0x0010,
                             .count = 4,
                             .refusal = ExceptionCode::IllegalValue,
                             .singleWritesOnly = singleWritesOnly};
        p.custom = [lock](Module& module, const QByteArray& frame) {
            return refuseLockedWrite(module, frame, lock);
        };
        Bus bus;
        Module& m = bus.add(1, p);
        // A refusal is a 5-byte exception reply: the function code with its top bit set, then
        // exception code 3, which is IllegalValue.
        const auto refused = [&](const QByteArray& frame) {
            const QByteArray reply = bus.handle(frame).bytes;
            return reply.size() == 5 && static_cast<std::uint8_t>(reply.at(1)) & 0x80 &&
                   static_cast<std::uint8_t>(reply.at(2)) == 0x03;
        };
        EXPECT_TRUE(refused(modbus::writeRegister(1, 0x0013, 7)));
        EXPECT_FALSE(refused(modbus::writeRegister(1, 0x000F, 7)));
        // This run writes 0x000E, 0x000F and 0x0010, so its last register is locked. A lock on
        // single writes only lets it through, and 0x0010 takes 3.
        EXPECT_EQ(refused(modbus::writeRegisters(1, 0x000E, {1, 2, 3})), !singleWritesOnly)
            << "a run that reaches into the locked registers";
        EXPECT_EQ(m.reg(0x0010), singleWritesOnly ? 3 : 0);
        EXPECT_EQ(m.reg(0x0013), 0);

        // Writing the unlock value to the lock register is itself allowed, and it opens the locked
        // registers.
        EXPECT_FALSE(refused(modbus::writeRegister(1, 0x0020, 0x55AA)));
        EXPECT_FALSE(refused(modbus::writeRegister(1, 0x0013, 7)));
        EXPECT_EQ(m.reg(0x0013), 7);
    }
}

TEST(ProfileKit, SignMagnitude) {
    EXPECT_EQ(signMagnitude(1000), 0x03E8);
    EXPECT_EQ(signMagnitude(-1000), 0x83E8);
    // The top bit carries the sign and the low 15 bits the magnitude, so -1000 is 0x83E8. -40000
    // is past the 32767 a magnitude can hold, so it gives 0xFFFF.
    EXPECT_EQ(signMagnitude(-40000), 0xFFFF);
}

} // namespace
