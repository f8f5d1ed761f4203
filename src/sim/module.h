#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

#include "sim/profile.h"

namespace sim {

// One simulated module: an address, a profile and a register image whose writes stick.
class Module {
public:
    Module(std::uint8_t address, const Profile& profile);

    std::uint8_t address() const { return m_address; }
    void setAddress(std::uint8_t address) { m_address = address; }
    const Profile& profile() const { return *m_profile; }

    bool hasRegister(std::uint16_t reg) const;
    std::uint16_t reg(std::uint16_t reg) const;
    void setReg(std::uint16_t reg, std::uint16_t value);
    // Declares a block of registers (readable and writable), zero-filled where not yet set.
    void defineRange(std::uint16_t start, std::uint16_t count);
    void setCoil(std::uint16_t coil, bool on) { m_coils[coil] = on; }
    bool coil(std::uint16_t coil) const;

    // Writes the identification block (model code, ranges) at `bank`.
    void writeIdentification(IdBank bank, const QString& modelCode, std::int16_t voltageRange,
                             std::int16_t currentRange);

    // Free-form state for profiles (e.g. energies that keep counting).
    std::map<QString, double>& vars() { return m_vars; }

private:
    std::uint8_t m_address;
    const Profile* m_profile;
    std::map<std::uint16_t, std::uint16_t> m_registers;
    std::map<std::uint16_t, bool> m_coils;
    std::map<QString, double> m_vars;
};

} // namespace sim
