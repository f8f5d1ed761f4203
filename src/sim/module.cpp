/*
 * Keeps a module's registers and coils in ordered maps and routes a master's writes through the
 * identification rules and the profile's hooks. Construction runs in a fixed order: identification
 * registers first, then the profile's blocks, then init, so init sees every defined register. A
 * register exists once defined; setReg also defines one, while defineRange never overwrites a
 * value already set.
 */
#include "sim/module.h"

#include "sim/identity.h"

namespace sim {

Module::Module(std::uint8_t address, const Profile& profile, const QString& modelCode)
    : m_address(address), m_profile(profile) {
    identity::setUp(*this, modelCode.isEmpty() ? profile.modelCode : modelCode);
    for (const RegisterBlock& block : profile.blocks) {
        defineRange(block.start, block.count);
    }
    if (profile.init) {
        profile.init(*this);
    }
}

QString Module::modelCode() const {
    const std::uint16_t first = bankBase() + identity::kModelCode;
    return identity::codeFromRegisters(reg(first), reg(first + 1), reg(first + 2));
}

bool Module::hasRegister(std::uint16_t reg) const {
    return m_registers.contains(reg);
}

bool Module::hasRegisters(std::uint16_t start, int count) const {
    for (int i = 0; i < count; ++i) {
        // A run past 0xFFFF counts as undefined: start 0xFFFE with count 3 fails on the third
        // register.
        if (start + i > 0xFFFF || !hasRegister(static_cast<std::uint16_t>(start + i))) {
            return false;
        }
    }
    return true;
}

std::uint16_t Module::reg(std::uint16_t reg) const {
    const auto it = m_registers.find(reg);
    // An undefined register reads as zero; hasRegister is the way to tell the two apart.
    return it == m_registers.end() ? 0 : it->second;
}

void Module::setReg(std::uint16_t reg, std::uint16_t value) {
    m_registers[reg] = value;
}

void Module::setLong(std::uint16_t reg, std::uint32_t value) {
    // High word first: 0x00012345 stores 0x0001 at reg and 0x2345 at reg + 1.
    setReg(reg, static_cast<std::uint16_t>(value >> 16));
    setReg(static_cast<std::uint16_t>(reg + 1), static_cast<std::uint16_t>(value & 0xFFFF));
}

void Module::defineRange(std::uint16_t start, std::uint16_t count) {
    // try_emplace leaves existing values alone, so a profile block overlapping the identification
    // block does not clear what setUp wrote.
    for (int i = 0; i < count && start + i <= 0xFFFF; ++i) {
        m_registers.try_emplace(static_cast<std::uint16_t>(start + i), 0);
    }
}

bool Module::coil(std::uint16_t coil) const {
    const auto it = m_coils.find(coil);
    return it != m_coils.end() && it->second;
}

bool Module::acceptsWrite(std::uint16_t reg, std::uint16_t value) const {
    return hasRegister(reg) && identity::acceptsValue(*this, reg, value);
}

void Module::write(std::uint16_t reg, std::uint16_t value) {
    setReg(reg, value);
    // The value is stored before the identity side effects and the profile hook run, so both see
    // it in place.
    identity::afterWrite(*this, reg, value);
    if (m_profile.onWrite) {
        m_profile.onWrite(*this, reg, value);
    }
}

void Module::writeCoil(std::uint16_t coil, bool on) {
    setCoil(coil, on);
    if (m_profile.onCoilWrite) {
        m_profile.onCoilWrite(*this, coil, on);
    }
}

void Module::writeIdentification(IdBank bank, const QString& modelCode, std::int16_t voltageRange,
                                 std::int16_t currentRange) {
    const auto base = static_cast<std::uint16_t>(bank);
    defineRange(base, identity::kBlockSize);
    setReg(base + identity::kVoltageRange, static_cast<std::uint16_t>(voltageRange));
    setReg(base + identity::kCurrentRange, static_cast<std::uint16_t>(currentRange));
    for (int i = 0; i < 3; ++i) {
        setReg(static_cast<std::uint16_t>(base + identity::kModelCode + i),
               identity::codeRegister(modelCode, i));
    }
}

} // namespace sim
