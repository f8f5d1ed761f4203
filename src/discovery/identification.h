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

// How far a module that answered told who it is.
enum class Identity {
    Identified,   // its code registers hold a model code
    Unrecognised, // they hold something else: the block is likely in the other register bank
    Refused,      // it answered the read with a Modbus exception
};

struct FoundModule {
    int address = 0;
    // Empty unless identified: only a model code ever reaches the state, a panel or a file.
    QString model;
    std::int16_t voltageRange = 0;
    std::int16_t currentRange = 0;
    Identity identity = Identity::Identified;
    std::uint16_t block = 0; // first register of the identification block asked for
    QByteArray codeBytes;    // the code registers as received, when unrecognised
    int exceptionCode = 0;   // when refused
    bool identified() const { return identity == Identity::Identified; }
};

// Reads a complete (21-byte) reply to a read of `block`. Zero bytes of the code are padding
// and give no character; a code with a byte that is no printable ASCII character is no model
// code, and such a module is unrecognised.
FoundModule identify(int address, const QByteArray& reply, bool battery, std::uint16_t block = 0);
// A module that answered the read of `block` with exception `code`.
FoundModule refusedIdentification(int address, int code, std::uint16_t block);

// "5(05H)", "250(0FAH)".
QString moduleAddressText(int address);
// The prefix and the value with a blank before non-negative numbers: "V 500", "A-5".
QString rangeText(QChar prefix, std::int16_t value);
// What the model column shows for a module that is not identified.
inline const QString kUnrecognisedModel = QStringLiteral("未识别");
// The four filled columns of a module list row; an unidentified module shows "未识别" and no
// ranges.
QStringList moduleRowTexts(const FoundModule& module);
// Why a module is not identified and which register bank may identify it; empty when it is.
QString moduleRemark(const FoundModule& module);
