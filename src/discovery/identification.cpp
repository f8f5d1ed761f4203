#include "discovery/identification.h"

#include "workbench/register_bank.h"

namespace {

constexpr std::uint16_t kBatteryBlock = 0x0203;

// Reply byte positions (0-based) of registers 3 and 4 and of the model code (registers 5..7).
constexpr int kVoltageRangeAt = 9;
constexpr int kCurrentRangeAt = 11;
constexpr int kModelAt = 13;
constexpr int kModelLength = 6;

std::int16_t signedWord(const QByteArray& bytes, int at) {
    const auto high = static_cast<std::uint8_t>(bytes.at(at));
    const auto low = static_cast<std::uint8_t>(bytes.at(at + 1));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
}

} // namespace

std::uint16_t identificationStart(bool battery, bool upperBank) {
    return battery ? kBatteryBlock : registerBank(upperBank);
}

FoundModule identify(int address, const QByteArray& reply, bool battery) {
    FoundModule module;
    module.address = address;
    if (battery) {
        module.model = kBatteryModelCode;
        module.voltageRange = 1;
        module.currentRange = 1;
        return module;
    }
    if (reply.size() < kIdentificationReplyLength) {
        return module;
    }
    for (int i = kModelAt; i < kModelAt + kModelLength; ++i) {
        const auto byte = static_cast<std::uint8_t>(reply.at(i));
        if (byte != 0) {
            module.model.append(QChar::fromLatin1(static_cast<char>(byte)));
        }
    }
    module.voltageRange = signedWord(reply, kVoltageRangeAt);
    module.currentRange = signedWord(reply, kCurrentRangeAt);
    return module;
}

QString moduleAddressText(int address) {
    return QStringLiteral("%1(0%2H)").arg(address).arg(QString::number(address, 16).toUpper());
}

QString rangeText(QChar prefix, std::int16_t value) {
    return QString(prefix) + (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

QStringList moduleRowTexts(const FoundModule& module) {
    return {moduleAddressText(module.address), module.model,
            rangeText(QLatin1Char('V'), module.voltageRange),
            rangeText(QLatin1Char('A'), module.currentRange)};
}
