#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

// Turning the data bytes of a poll reply into shown numbers: register forms, scales and display
// forms. Positions count from 1 like the reply cells: data byte k is cell k, register r is cells
// 2r - 1 (high) and 2r (low). Nothing here reads past the bytes it is given.

// The sign-magnitude helpers on a high-byte text ("A5"): `hextobyte` clears bit 7 ("25"),
// `fuhao` gives "-" when bit 7 is set and "+" otherwise. One-character cell texts are widened
// first ("A" is 0A, positive). A text that is not a byte in hexadecimal gives nullopt.
std::optional<QString> hextobyte(QStringView highByte);
std::optional<QString> fuhao(QStringView highByte);

// A reply cell widened to two digits: the last two characters of "00" followed by the cell.
QString widenCell(QStringView cell);
// The byte a reply cell text stands for ("7", "3F", "07"); nullopt for anything else.
std::optional<std::uint8_t> cellByte(QStringView cell);
// Reply cells of data bytes: upper-case hexadecimal without leading zero ("7", "3F").
QStringList replyCells(QByteArrayView bytes);

// The data bytes of a function-3 reply: reply bytes 4 to 3 + 2 * registerCount (1-based), or
// as many of them as arrived.
QByteArray readReplyData(const QByteArray& reply, int registerCount);

enum class RegisterForm {
    SignMagnitude,    // bit 15 sign, bits 14-0 magnitude; 80 00 is negative zero
    MagnitudeOnly,    // sign-magnitude with the sign discarded
    TwosComplement,   // signed 16-bit
    Unsigned,         // 0 to 65535
    Unsigned32,       // high register * 65536 + low register
    TwosComplement32, // the same with the high register signed
    Magnitude31,      // the same with bit 15 of the high register cleared
    SignMagnitude32,  // bit 31 sign, bits 30-0 magnitude
    Unsigned24,       // three bytes b1 * 65536 + b2 * 256 + b3
};

// Bytes one quantity of the form takes.
int byteWidth(RegisterForm form);

// A decoded quantity as the panels show it: a sign and a magnitude, never a negative number.
struct RegisterValue {
    bool negative = false;
    qint64 magnitude = 0;

    QChar sign() const { return negative ? u'-' : u'+'; }
    double value() const {
        return negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    }
    bool operator==(const RegisterValue&) const = default;
};

// Decodes a register of the given form from its bytes (high byte first); nullopt when fewer
// bytes than the form takes are given.
std::optional<RegisterValue> decodeBytes(QByteArrayView bytes, RegisterForm form);
// The quantity whose first byte is data byte `firstByte` (1-based).
std::optional<RegisterValue> decodeAt(QByteArrayView data, int firstByte, RegisterForm form);
// The quantity that starts at register `reg` (1-based) of a read block.
std::optional<RegisterValue> decodeRegister(QByteArrayView data, int reg, RegisterForm form);
// The same from reply cell texts, first cell `firstCell` (1-based); nullopt when a cell is
// missing or not a byte text.
std::optional<RegisterValue> decodeCells(const QStringList& cells, int firstCell,
                                         RegisterForm form);

// Scaling of a decoded magnitude into engineering units; all in double precision.
class Scale {
public:
    static constexpr double kFullScaleCounts = 10000;

    static Scale unscaled();
    // magnitude * range / counts (a channel's range box; counts 100000 on some DC panels)
    static Scale range(double counts = kFullScaleCounts);
    // magnitude / 10000: power factors and other ratios of full scale
    static Scale ratio();
    // magnitude / divisor: tenths of a degree, hundredths of a hertz, energies ...
    static Scale divideBy(double divisor);
    // magnitude * factor: the coarse range classes that show ten times the count
    static Scale multiplyBy(double factor);
    // magnitude * U-range * I-range / 10000: the power of one phase
    static Scale power();
    // magnitude * 3 * U-range * I-range / 10000: a three-phase total
    static Scale threePhasePower();
    // counter * U-range * I-range / 1000 / 3600: energy counters scaled by the ranges (kWh)
    static Scale energy();

    // `first` is the range (or U-range), `second` the I-range where the scale uses them.
    double apply(double magnitude, double first = 0, double second = 0) const;

private:
    enum class Kind { Unscaled, Range, Divide, Multiply, Power, ThreePhasePower, Energy };
    Scale(Kind kind, double operand) : m_kind(kind), m_operand(operand) {}

    Kind m_kind;
    double m_operand; // divisor, or factor for Multiply
};

enum class DisplayForm {
    Plain,       // general text of the signed value ("250", "0.0005", "5E-05")
    Fixed,       // the signed value with a fixed number of decimals ("-1.5000")
    SignedPlain, // sign character and general text of the magnitude ("+25.3", "-0")
    SignedFixed, // sign character and the magnitude with fixed decimals ("+0.5000")
};

// The text of a decoded value whose magnitude has been scaled to `scaledMagnitude`.
QString displayText(const RegisterValue& value, double scaledMagnitude, DisplayForm form,
                    int decimals = 4);
