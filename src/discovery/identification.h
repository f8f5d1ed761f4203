#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// What a module tells about itself in its eight-register identification block, and how the
// module list shows it.

inline constexpr int kIdentificationRegisters = 8;
inline constexpr int kIdentificationReplyLength = 5 + 2 * kIdentificationRegisters;
inline constexpr int kIdentificationTimeoutMs = 300;

// Battery-inspection instruments all carry this code, whatever their block says.
inline const QString kBatteryModelCode = QStringLiteral("793798");

// Start of the block: 0x0203 for battery instruments, else the register bank.
std::uint16_t identificationStart(bool battery, bool upperBank);

struct FoundModule {
    int address = 0;
    QString model;
    std::int16_t voltageRange = 0;
    std::int16_t currentRange = 0;
};

// Reads a complete (21-byte) reply. Zero bytes of the code are padding and give no character.
FoundModule identify(int address, const QByteArray& reply, bool battery);

// "5(05H)", "250(0FAH)".
QString moduleAddressText(int address);
// The prefix and the value with a blank before non-negative numbers: "V 500", "A-5".
QString rangeText(QChar prefix, std::int16_t value);
// The four filled columns of a module list row.
QStringList moduleRowTexts(const FoundModule& module);
