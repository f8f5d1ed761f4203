// Feeds arbitrary replies to the reply checks and to everything that turns reply bytes into shown
// numbers, and checks what those promise: an accepted standard reply is from the right module
// and carries a good CRC; no decoder reads past the bytes it is given.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "link/crc16.h"
#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/decoding/register_decoding.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::uint8_t at(const QByteArray& bytes, int index) {
    return static_cast<std::uint8_t>(bytes.at(index));
}

// The request a reply answers, chosen by the fuzzer among the shapes the windows send.
QByteArray requestFor(std::uint8_t address, std::uint8_t shape, std::uint8_t count) {
    switch (shape % 6) {
    case 0:
        return modbus::readRegisters(address, 0x0050, count);
    case 1:
        return modbus::writeRegister(address, 0x0050, count);
    case 2:
        return modbus::writeRegisters(address, 0x0050, {count, count});
    case 3:
        return modbus::writeCoil(address, count, true);
    case 4:
        return modbus::writeCoils(address, count, {true, false, true});
    default:
        return modbus::vendor(address, 0x0A, count, 0x5A, 0xA5);
    }
}

bool crcGood(const QByteArray& reply, int length) {
    const auto crc = CRC16(reply.left(length - 2));
    return at(reply, length - 2) == crc[1] && at(reply, length - 1) == crc[0];
}

void checkJudgement(const QByteArray& request, const QByteArray& reply, int awaited,
                    LengthTest test) {
    int code = -1;
    const Verdict verdict = judgeReply(request, reply, awaited, test, &code);
    require((verdict == Verdict::Timeout) == reply.isEmpty());
    if (verdict == Verdict::Exception) {
        require(reply.size() == 5 && isExceptionReply(request, reply) && code == at(reply, 2));
    }
    const int implied = impliedReplyLength(request, reply);
    require(implied == 0 || implied >= 5);
    if (verdict != Verdict::Accepted) {
        return;
    }
    require(passesLengthTest(static_cast<int>(reply.size()), awaited, test));
    const std::uint8_t function = at(request, 1);
    if (function == modbus::kVendor) {
        return;
    }
    // A standard reply that passes is this module's answer to this function, CRC and all.
    require(reply.size() >= 5 && at(reply, 0) == at(request, 0) && at(reply, 1) == function);
    const int length = function == modbus::kReadHolding ? 5 + at(reply, 2) : 8;
    require(length <= reply.size() && crcGood(reply, length));
    if (function == modbus::kReadHolding) {
        require(length == modbus::standardReplyLength(request));
    }
}

void checkDecoders(const QByteArray& reply, int registerCount, int decimals) {
    const QByteArray data = readReplyData(reply, registerCount);
    require(data.size() <= 2 * registerCount &&
            data.size() <= qMax<qsizetype>(0, reply.size() - 3));
    const QStringList cells = replyCells(data);
    require(cells.size() == data.size());
    for (const QString& cell : cells) {
        require(hextobyte(cell).has_value() && fuhao(cell).has_value());
        require(cellByte(widenCell(cell)) == cellByte(cell));
    }
    constexpr RegisterForm kForms[] = {
        RegisterForm::SignMagnitude, RegisterForm::MagnitudeOnly,   RegisterForm::TwosComplement,
        RegisterForm::Unsigned,      RegisterForm::Unsigned32,      RegisterForm::TwosComplement32,
        RegisterForm::Magnitude31,   RegisterForm::SignMagnitude32, RegisterForm::Unsigned24,
    };
    for (const RegisterForm form : kForms) {
        require(decodeBytes(reply, form).has_value() == (reply.size() >= byteWidth(form)));
        // One register beyond each end of the block too: those must be refused, not read.
        for (int reg = 0; reg <= registerCount + 1; ++reg) {
            const auto value = decodeRegister(data, reg, form);
            const int first = 2 * reg - 1;
            require(value.has_value() == (reg >= 1 && first - 1 + byteWidth(form) <= data.size()));
            require(decodeCells(cells, first, form) == value);
            if (!value) {
                continue;
            }
            require(value->magnitude >= 0);
            // One scale and display form per register keeps the run fast; the fuzzer varies
            // the register count, so every pair is reached.
            const Scale scales[] = {Scale::range(), Scale::ratio(), Scale::power(), Scale::energy(),
                                    Scale::divideBy(10)};
            const DisplayForm displays[] = {DisplayForm::Plain, DisplayForm::Fixed,
                                            DisplayForm::SignedPlain, DisplayForm::SignedFixed};
            const double range = static_cast<double>(value->magnitude % 1000);
            const double shown =
                scales[reg % 5].apply(static_cast<double>(value->magnitude), range, 5);
            require(!displayText(*value, shown, displays[(reg / 5) % 4], decimals).isEmpty());
        }
    }
}

// Boxes and typed texts go through the lenient and the strict readers.
void checkTextReaders(const QByteArray& bytes, int decimals) {
    const QString text = QString::fromUtf8(bytes);
    const double leading = numfmt::leadingNumber(text);
    require(!numfmt::general(leading).isEmpty() && !numfmt::signColumn(leading).isEmpty());
    require(!numfmt::fixed(leading, decimals).isEmpty());
    numfmt::leadingInteger(text);
    if (const auto value = numfmt::parseInteger(text, -32768, 65535)) {
        require(*value >= -32768 && *value <= 65535);
    }
    if (const auto value = numfmt::parseDecimal(text, -1e6, 1e6)) {
        require(*value >= -1e6 && *value <= 1e6);
    }
    if (const auto value = numfmt::parseHex(text, 4)) {
        require(*value <= 0xFFFF);
    }
    hextobyte(text);
    fuhao(text);
}

} // namespace

// Input: address, request shape, register count, awaited-length tweak, flags, then the reply.
// Flag bit 0 closes the reply with a good CRC so that the checks past the CRC are reached.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    constexpr std::size_t kHeader = 5;
    if (size < kHeader) {
        return 0;
    }
    const std::uint8_t address = input[0];
    const std::uint8_t shape = input[1];
    const std::uint8_t count = static_cast<std::uint8_t>(1 + input[2] % 125);
    const int tweak = static_cast<std::int8_t>(input[3]) % 4;
    const std::uint8_t flags = input[4];
    QByteArray reply(reinterpret_cast<const char*>(input + kHeader),
                     static_cast<qsizetype>(size - kHeader));
    if ((flags & 1) && !reply.isEmpty()) {
        modbus::closeFrame(reply);
    }
    const QByteArray request = requestFor(address, shape, count);
    const int standard = modbus::standardReplyLength(request);
    const int awaited = qMax(1, (standard > 0 ? standard : 8) + tweak);
    const LengthTest test = static_cast<LengthTest>((flags >> 1) % 3);
    const int decimals = (flags >> 3) % 9;

    checkJudgement(request, reply, awaited, test);
    checkDecoders(reply, count, decimals);
    checkTextReaders(reply, decimals);
    return 0;
}
