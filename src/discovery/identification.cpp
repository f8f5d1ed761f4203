/*
 * Turns a module's answer to the identification read into a FoundModule and formats found modules
 * for the module list. identificationStart() picks the block to read. identify() parses a
 * successful reply by fixed byte offsets, and refusedIdentification() records an exception reply.
 * moduleRowTexts() and moduleRemark() turn either kind into list columns and an explanation. Each
 * FoundModule carries the block it was asked for, so the remark can point to the other register
 * bank.
 */
#include "discovery/identification.h"

#include "panels/framework/commands/command_outcome.h"
#include "workbench/register_bank.h"

namespace {

constexpr std::uint16_t kBatteryBlock = 0x0203;

// Reply byte positions (0-based) of registers 3 and 4 and of the model code (registers 5..7).
constexpr int kVoltageRangeAt = 9;
constexpr int kCurrentRangeAt = 11;
// A read reply starts with three header bytes, so register n sits at byte 3 + 2n: register 5 at
// 13, and the three code registers span 6 bytes, 13 to 18; with 16 data bytes and 2 CRC bytes that
// makes 21.
constexpr int kModelAt = 13;
constexpr int kModelLength = 6;

const QString kUnrecognisedCode = QStringLiteral("型号字节 %1 不是型号");
const QString kRefused = QStringLiteral("应答异常 %1");
const QString kTryUpper = QStringLiteral("标识可能在高位区：勾选“7393*系列…”（0x00F0）"
                                         "或“电池巡检仪”（0x0203）重新搜索");
const QString kTryLower = QStringLiteral("标识可能在低位区：取消“7393*系列…”（0x0050）"
                                         "或勾选“电池巡检仪”（0x0203）重新搜索");

// Printable ASCII, the only characters of a model code.
bool isCodeCharacter(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// "02（非法数据地址）"
QString exceptionCodeText(int code) {
    // Code 2 gives "02", followed by its meaning in full-width brackets when exceptionMeaning()
    // knows one.
    const QString hex = QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    const QString meaning = exceptionMeaning(code);
    return meaning.isEmpty() ? hex : hex + QStringLiteral("（") + meaning + QStringLiteral("）");
}

// The bank that the module's block may sit in, when the scan asked the other one.
QString otherBankHint(std::uint16_t block) {
    // A block that matches neither bank gives an empty hint, and the remark is then the reason
    // alone.
    if (block == registerBank(false)) {
        return kTryUpper;
    }
    if (block == registerBank(true)) {
        return kTryLower;
    }
    return {};
}

std::int16_t signedWord(const QByteArray& bytes, int at) {
    const auto high = static_cast<std::uint8_t>(bytes.at(at));
    const auto low = static_cast<std::uint8_t>(bytes.at(at + 1));
    // Big-endian, as the reply carries registers: bytes FF FB give -5.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
}

} // namespace

std::uint16_t identificationStart(bool battery, bool upperBank) {
    return battery ? kBatteryBlock : registerBank(upperBank);
}

FoundModule identify(int address, const QByteArray& reply, bool battery, std::uint16_t block) {
    FoundModule module;
    module.address = address;
    module.block = block;
    // A battery instrument is known from the fact that it answered: the reply is not read, not
    // even its length, and both ranges are set to 1.
    if (battery) {
        module.model = kBatteryModelCode;
        module.voltageRange = 1;
        module.currentRange = 1;
        return module;
    }
    if (reply.size() < kIdentificationReplyLength) {
        return module;
    }
    bool printable = true;
    // Zero bytes are skipped wherever they sit, so 0x41 0x00 0x42 gives "AB"; a non-printable byte
    // is still appended but marks the code unusable.
    for (int i = kModelAt; i < kModelAt + kModelLength; ++i) {
        const auto byte = static_cast<std::uint8_t>(reply.at(i));
        if (byte == 0) {
            continue;
        }
        printable = printable && isCodeCharacter(byte);
        module.model.append(QChar::fromLatin1(static_cast<char>(byte)));
    }
    // A code of blanks only also fails; the six raw bytes are kept for the remark, and the partial
    // model is cleared so only a real code reaches the state.
    if (!printable || module.model.trimmed().isEmpty()) {
        module.identity = Identity::Unrecognised;
        module.codeBytes = reply.mid(kModelAt, kModelLength);
        module.model.clear();
        return module;
    }
    module.voltageRange = signedWord(reply, kVoltageRangeAt);
    module.currentRange = signedWord(reply, kCurrentRangeAt);
    return module;
}

FoundModule refusedIdentification(int address, int code, std::uint16_t block) {
    FoundModule module;
    module.address = address;
    module.identity = Identity::Refused;
    module.exceptionCode = code;
    module.block = block;
    return module;
}

QString moduleAddressText(int address) {
    return QStringLiteral("%1(0%2H)").arg(address).arg(QString::number(address, 16).toUpper());
}

QString rangeText(QChar prefix, std::int16_t value) {
    // A negative value takes the place of the blank with its own sign: 500 gives "V 500", -5 gives
    // "A-5".
    return QString(prefix) + (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

QStringList moduleRowTexts(const FoundModule& module) {
    if (!module.identified()) {
        // The same four columns as an identified module, with the two range columns left blank.
        return {moduleAddressText(module.address), kUnrecognisedModel, QString(), QString()};
    }
    return {moduleAddressText(module.address), module.model,
            rangeText(QLatin1Char('V'), module.voltageRange),
            rangeText(QLatin1Char('A'), module.currentRange)};
}

QString moduleRemark(const FoundModule& module) {
    QString why;
    switch (module.identity) {
    case Identity::Identified:
        // An identified module has no remark; the other two cases go on to the bank hint.
        return {};
    case Identity::Unrecognised:
        why = kUnrecognisedCode.arg(hexBytes(module.codeBytes));
        break;
    case Identity::Refused:
        why = kRefused.arg(exceptionCodeText(module.exceptionCode));
        break;
    }
    const QString hint = otherBankHint(module.block);
    // The reason and the hint are joined by a full-width semicolon.
    return hint.isEmpty() ? why : why + QStringLiteral("；") + hint;
}
