/*
 * Decodes Modbus reply bytes, or the hex text cells of a reply table, into a RegisterValue of sign
 * and magnitude, then scales and formats it for display. Bytes come from readReplyData or
 * replyCells and pass through decodeAt, decodeRegister or decodeCells, which all end in
 * decodeBytes. Scale::apply turns the magnitude into a scaled value, and displayText adds the sign
 * back in the chosen number form. Positions count from 1 throughout, and the decoders return
 * nullopt rather than read past the data.
 */
#include "panels/framework/decoding/register_decoding.h"

#include "link/modbus_frame.h"
#include "panels/framework/decoding/number_format.h"

using modbus::byteAt;

// Gives the low seven bits of a cell's byte as two hex digits, leaving the top bit to fuhao. For
// example, cell "85" gives "05" here and "-" there.
std::optional<QString> hextobyte(QStringView highByte) {
    const auto byte = cellByte(highByte);
    if (!byte) {
        return std::nullopt;
    }
    return numfmt::hexByte(*byte & 0x7F);
}

std::optional<QString> fuhao(QStringView highByte) {
    const auto byte = cellByte(highByte);
    if (!byte) {
        return std::nullopt;
    }
    return (*byte & 0x80) ? QStringLiteral("-") : QStringLiteral("+");
}

// Left-pads to two characters and keeps the last two: "A" gives "0A", "" gives "00" and "ABC"
// gives "BC".
QString widenCell(QStringView cell) {
    QString text = QStringLiteral("00");
    text += cell;
    return text.right(2);
}

std::optional<std::uint8_t> cellByte(QStringView cell) {
    // Accepts one or two hex digits only, so "" and "100" are refused.
    const auto value = numfmt::parseHex(cell, 2);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

QStringList replyCells(QByteArrayView bytes) {
    QStringList cells;
    cells.reserve(bytes.size());
    for (char byte : bytes) {
        // Cells are written without a leading zero, and cellByte reads them back.
        cells << numfmt::hexCell(static_cast<std::uint8_t>(byte));
    }
    return cells;
}

QByteArray readReplyData(const QByteArray& reply, int registerCount) {
    constexpr qsizetype kHeader = 3; // address, function, byte count
    // A reply with nothing after the header, or a count that is not positive, gives an empty
    // array. If the reply is shorter than the header plus 2 × registerCount, mid() returns only
    // the bytes that exist.
    if (reply.size() <= kHeader || registerCount <= 0) {
        return {};
    }
    return reply.mid(kHeader, 2 * static_cast<qsizetype>(registerCount));
}

int byteWidth(RegisterForm form) {
    switch (form) {
    case RegisterForm::SignMagnitude:
    case RegisterForm::MagnitudeOnly:
    case RegisterForm::TwosComplement:
    case RegisterForm::Unsigned:
        return 2;
    case RegisterForm::Unsigned24:
        return 3;
    case RegisterForm::Unsigned32:
    case RegisterForm::TwosComplement32:
    case RegisterForm::Magnitude31:
    case RegisterForm::SignMagnitude32:
        return 4;
    }
    // Fallback width for a value outside the enumerators.
    return 2;
}

std::optional<RegisterValue> decodeBytes(QByteArrayView bytes, RegisterForm form) {
    // The width check comes first so that the byte reads below stay inside `bytes`.
    if (bytes.size() < byteWidth(form)) {
        return std::nullopt;
    }
    // The first two bytes form a word with the high byte first: 0x80 then 0x05 give 0x8005.
    const qint64 word = byteAt(bytes, 0) << 8 | byteAt(bytes, 1);
    // Built lazily so that 2- and 3-byte forms never read bytes 3 and 4.
    const auto longWord = [&] { return word << 16 | byteAt(bytes, 2) << 8 | byteAt(bytes, 3); };
    switch (form) {
    case RegisterForm::SignMagnitude:
        // For example, 0x8005 is negative with magnitude 5.
        return RegisterValue{(word & 0x8000) != 0, word & 0x7FFF};
    case RegisterForm::MagnitudeOnly:
        return RegisterValue{false, word & 0x7FFF};
    case RegisterForm::TwosComplement:
        // 0xFFFE is negative with magnitude 0x10000 - 0xFFFE = 2, and 0x8000 gives magnitude
        // 32768.
        return (word & 0x8000) ? RegisterValue{true, 0x10000 - word} : RegisterValue{false, word};
    case RegisterForm::Unsigned:
        return RegisterValue{false, word};
    case RegisterForm::Unsigned24:
        return RegisterValue{false, word << 8 | byteAt(bytes, 2)};
    case RegisterForm::Unsigned32:
        return RegisterValue{false, longWord()};
    case RegisterForm::TwosComplement32: {
        const qint64 raw = longWord();
        // Works as the 16-bit case does, on 32 bits: 0xFFFFFFFF gives negative 1.
        return (raw & 0x80000000) ? RegisterValue{true, 0x100000000 - raw}
                                  : RegisterValue{false, raw};
    }
    case RegisterForm::Magnitude31:
        return RegisterValue{false, longWord() & 0x7FFFFFFF};
    case RegisterForm::SignMagnitude32: {
        const qint64 raw = longWord();
        return RegisterValue{(raw & 0x80000000) != 0, raw & 0x7FFFFFFF};
    }
    }
    return std::nullopt;
}

std::optional<RegisterValue> decodeAt(QByteArrayView data, int firstByte, RegisterForm form) {
    // Only a start inside the data passes here. decodeBytes then refuses a start too close to the
    // end for the form's width.
    if (firstByte < 1 || firstByte > data.size()) {
        return std::nullopt;
    }
    return decodeBytes(data.sliced(firstByte - 1), form);
}

std::optional<RegisterValue> decodeRegister(QByteArrayView data, int reg, RegisterForm form) {
    if (reg < 1) {
        return std::nullopt;
    }
    // Register n starts at byte 2n - 1, so register 1 starts at byte 1 and register 3 at byte 5.
    return decodeAt(data, 2 * reg - 1, form);
}

std::optional<RegisterValue> decodeCells(const QStringList& cells, int firstCell,
                                         RegisterForm form) {
    const int width = byteWidth(form);
    // Every cell of the value must exist and parse as a byte, or nothing is decoded.
    if (firstCell < 1 || firstCell - 1 + width > cells.size()) {
        return std::nullopt;
    }
    QByteArray bytes;
    for (int i = 0; i < width; ++i) {
        const auto byte = cellByte(cells[firstCell - 1 + i]);
        if (!byte) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(*byte));
    }
    return decodeBytes(bytes, form);
}

// Each factory fixes the kind and the operand that apply() divides or multiplies by. ratio, power
// and threePhasePower share kFullScaleCounts.
Scale Scale::unscaled() {
    return {Kind::Unscaled, 1};
}
Scale Scale::range(double counts) {
    return {Kind::Range, counts};
}
Scale Scale::ratio() {
    return {Kind::Divide, kFullScaleCounts};
}
Scale Scale::divideBy(double divisor) {
    return {Kind::Divide, divisor};
}
Scale Scale::multiplyBy(double factor) {
    return {Kind::Multiply, factor};
}
Scale Scale::power() {
    return {Kind::Power, kFullScaleCounts};
}
Scale Scale::threePhasePower() {
    return {Kind::ThreePhasePower, kFullScaleCounts};
}
Scale Scale::energy() {
    return {Kind::Energy, 1000};
}

double Scale::apply(double magnitude, double first, double second) const {
    // Written in the order the quantities are defined, so results match to the last digit.
    switch (m_kind) {
    case Kind::Unscaled:
        return magnitude;
    case Kind::Range:
        // Maps counts onto the range passed as `first`: 5000 counts on a 10000-count scale with
        // range 10 gives 5.
        return magnitude * first / m_operand;
    case Kind::Divide:
        return magnitude / m_operand;
    case Kind::Multiply:
        return magnitude * m_operand;
    case Kind::Power:
        return magnitude * first * second / m_operand;
    case Kind::ThreePhasePower:
        // Same as Power, with a factor of 3 for the three phases.
        return magnitude * 3 * first * second / m_operand;
    case Kind::Energy:
        return magnitude * first * second / m_operand / 3600;
    }
    return magnitude;
}

QString displayText(const RegisterValue& value, double scaledMagnitude, DisplayForm form,
                    int decimals) {
    // Plain and Fixed get the signed value, so fixed() drops the minus when the value rounds to
    // zero. The signed forms take the flag separately and always print + or -, even for zero.
    const double signedValue = value.negative ? -scaledMagnitude : scaledMagnitude;
    switch (form) {
    case DisplayForm::Plain:
        return numfmt::general(signedValue);
    case DisplayForm::Fixed:
        return numfmt::fixed(signedValue, decimals);
    case DisplayForm::SignedPlain:
        return numfmt::signedPlain(value.negative, scaledMagnitude);
    case DisplayForm::SignedFixed:
        return numfmt::signedFixed(value.negative, scaledMagnitude, decimals);
    }
    return {};
}
