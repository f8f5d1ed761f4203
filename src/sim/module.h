#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

#include "sim/profile.h"

namespace sim {

// One simulated module: an address, a profile and a register image whose writes stick. Only
// registers the module defines can be read or written; the rest are illegal addresses.
class Module {
public:
    // `modelCode` empty: the profile's own code.
    Module(std::uint8_t address, const Profile& profile, const QString& modelCode = {});

    std::uint8_t address() const { return m_address; }
    void setAddress(std::uint8_t address) { m_address = address; }
    const Profile& profile() const { return m_profile; }
    // Base register of the identification block.
    std::uint16_t bankBase() const { return static_cast<std::uint16_t>(m_profile.idBank); }
    // The model code the identification block holds now (up to the first zero byte).
    QString modelCode() const;

    bool hasRegister(std::uint16_t reg) const;
    bool hasRegisters(std::uint16_t start, int count) const;
    std::uint16_t reg(std::uint16_t reg) const;
    void setReg(std::uint16_t reg, std::uint16_t value);
    // A 32-bit value in two registers, the high half in `reg`.
    void setLong(std::uint16_t reg, std::uint32_t value);
    // Declares a block of registers (readable and writable), zero-filled where not yet set.
    void defineRange(std::uint16_t start, std::uint16_t count);
    void setCoil(std::uint16_t coil, bool on) { m_coils[coil] = on; }
    bool coil(std::uint16_t coil) const;

    // Whether a master's write of `value` to `reg` is taken (a defined register and, for the
    // configuration registers, a value the module can hold).
    bool acceptsWrite(std::uint16_t reg, std::uint16_t value) const;
    // A master's write: the value sticks and takes effect (a new address, a new model code).
    void write(std::uint16_t reg, std::uint16_t value);
    void writeCoil(std::uint16_t coil, bool on);

    // Writes the identification block (model code, ranges) at `bank`.
    void writeIdentification(IdBank bank, const QString& modelCode, std::int16_t voltageRange,
                             std::int16_t currentRange);

    // Free-form state for profiles (e.g. energies that keep counting).
    std::map<QString, double>& vars() { return m_vars; }

private:
    std::uint8_t m_address;
    Profile m_profile; // a copy: modules outlive the profiles tests build on the fly
    std::map<std::uint16_t, std::uint16_t> m_registers;
    std::map<std::uint16_t, bool> m_coils;
    std::map<QString, double> m_vars;
};

} // namespace sim
