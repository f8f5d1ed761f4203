/*
 * Builds and maintains a module's identification and configuration registers. setUp defines them
 * for the module's bank, adding configuration only outside the extended bank. acceptsValue vets a
 * master's write before it is stored and afterWrite applies its side effects after: a new address,
 * or the short-code mirror kept in step with the block. takeBroadcast applies the combined
 * address-and-baud command.
 */
#include "sim/identity.h"

#include "link/modbus_frame.h"
#include "sim/module.h"

namespace sim::identity {

namespace {

bool hasConfiguration(const Module& module) {
    return module.profile().idBank != IdBank::Extended;
}

bool isShortCode(const Module& module) {
    return module.hasRegister(kShortModelCode) && module.hasRegister(kShortRanges);
}

std::uint16_t at(const Module& module, std::uint16_t offset) {
    return static_cast<std::uint16_t>(module.bankBase() + offset);
}

} // namespace

std::uint16_t codeRegister(const QString& code, int index) {
    // Pads or cuts the code to six bytes, so indexes 0..2 stay inside it; "AC24" becomes A C 2 4 0
    // 0, and index 1 gives 0x3234.
    const QByteArray bytes = code.toLatin1().leftJustified(kMaxModelCodeLength, '\0', true);
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(2 * index)) << 8 |
                                      static_cast<std::uint8_t>(bytes.at(2 * index + 1)));
}

QString codeFromRegisters(std::uint16_t first, std::uint16_t second, std::uint16_t third) {
    QString code;
    for (std::uint16_t reg : {first, second, third}) {
        for (int shift : {8, 0}) {
            const char c = static_cast<char>((reg >> shift) & 0xFF);
            // The first zero byte ends the code, so the padding from codeRegister is dropped
            // again.
            if (c == '\0') {
                return code;
            }
            code.append(QLatin1Char(c));
        }
    }
    return code;
}

bool isValidAddress(int address) {
    return address >= 0 && address <= 254 && address != modbus::kBroadcastAddress;
}

void setUp(Module& module, const QString& modelCode) {
    const Profile& profile = module.profile();
    const std::uint16_t base = module.bankBase();
    module.defineRange(base, kBlockSize);
    module.writeIdentification(profile.idBank, modelCode, profile.voltageRange,
                               profile.currentRange);
    if (!hasConfiguration(module)) {
        return;
    }
    // Defines both registers below the base, zero mask and response time, e.g. 0x004E and 0x004F
    // for the lower bank at 0x0050.
    module.defineRange(static_cast<std::uint16_t>(base - kZeroMaskBelow), kZeroMaskBelow);
    module.defineRange(at(module, kVersion), 1);
    module.setReg(at(module, kAddress), module.address());
    module.setReg(at(module, kBaudCode), kDefaultBaudCode);
    module.setReg(static_cast<std::uint16_t>(base - kZeroMaskBelow), kDefaultZeroMask);
    module.setReg(at(module, kVersion), profile.softwareVersion);
    // Only an exactly four-character code gets the mirror; its five registers run 0x0021..0x0025,
    // and 0x0023 between code and ranges stays zero.
    if (modelCode.size() == 4) {
        module.defineRange(kShortModelCode, 5);
        module.setReg(kShortModelCode, codeRegister(modelCode, 0));
        module.setReg(kShortModelCode + 1, codeRegister(modelCode, 1));
        module.setReg(kShortRanges, static_cast<std::uint16_t>(profile.voltageRange));
        module.setReg(kShortRanges + 1, static_cast<std::uint16_t>(profile.currentRange));
    }
    if (profile.uploadParameters) {
        module.defineRange(kUploadInterval, 2);
        module.setReg(kUploadInterval, kDefaultUploadInterval);
        module.setReg(kUploadCount, kDefaultUploadCount);
    }
}

bool acceptsValue(const Module& module, std::uint16_t reg, std::uint16_t value) {
    // Only the address register of a configurable bank is checked; any other value, baud codes
    // included, is accepted.
    if (hasConfiguration(module) && reg == at(module, kAddress)) {
        return isValidAddress(value);
    }
    return true;
}

void afterWrite(Module& module, std::uint16_t reg, std::uint16_t value) {
    if (!hasConfiguration(module)) {
        return;
    }
    // Takes effect once the reply is out: the reply is built from the request's own address.
    if (reg == at(module, kAddress)) {
        module.setAddress(static_cast<std::uint8_t>(value));
        return;
    }
    if (!isShortCode(module)) {
        return;
    }
    // A four-character module keeps one code and one pair of ranges, seen at two places.
    if (reg == kShortModelCode || reg == kShortModelCode + 1) {
        // Either half of the short code is copied into the block, and the third code register is
        // zeroed so modelCode() reads back four characters.
        module.setReg(at(module, kModelCode + (reg - kShortModelCode)), value);
        module.setReg(at(module, kModelCode + 2), 0);
    } else if (reg == kShortRanges || reg == kShortRanges + 1) {
        module.setReg(at(module, kVoltageRange + (reg - kShortRanges)), value);
    } else if (reg == at(module, kVoltageRange) || reg == at(module, kCurrentRange)) {
        // Range writes in the block flow back to the mirror; the current range at base + 4 lands
        // at 0x0025.
        module.setReg(static_cast<std::uint16_t>(kShortRanges + (reg - at(module, kVoltageRange))),
                      value);
    }
}

void takeBroadcast(Module& module, std::uint16_t value) {
    // High byte is the address, low byte the baud code: 0x0302 gives address 3, baud code 2. An
    // invalid address drops the whole command, baud included.
    const int address = value >> 8;
    if (!isValidAddress(address)) {
        return;
    }
    module.setAddress(static_cast<std::uint8_t>(address));
    if (hasConfiguration(module)) {
        module.setReg(at(module, kAddress), static_cast<std::uint16_t>(address));
        module.setReg(at(module, kBaudCode), value & 0xFF);
    }
}

} // namespace sim::identity
