/*
 * Tests the register decoding helpers: byte sign helpers, the hex cells a reply is shown as, the
 * data slice of a read reply, 16-, 24- and 32-bit register forms decoded into a sign and magnitude
 * pair, and scaling with display text. Bytes are joined high first, and each decoder gives nullopt
 * rather than reading past the bytes or cells it is given. The scaling table applies a Scale to
 * the magnitude with two box values, then displayText puts the decoded sign back.
 */
#include <gtest/gtest.h>

#include "panels/framework/decoding/register_decoding.h"
#include "support/byte_lists.h"
#include "support/qt_print.h"

namespace {

// Takes one or two hex digits, clears 0x80 and returns two uppercase digits: 8A gives 0A, and a
// lone A is read as 0A. Empty, non-hex, three-digit or signed text gives nullopt.
TEST(SignHelpers, HextobyteClearsBitSeven) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"00", "00"}, {"7F", "7F"}, {"80", "00"}, {"8A", "0A"}, {"9F", "1F"},
        {"A0", "20"}, {"A5", "25"}, {"FF", "7F"}, {"A", "0A"},  {"7", "07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hextobyte(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
    for (const char* bad : {"", "G0", "100", "-1"}) {
        EXPECT_EQ(hextobyte(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
}

// Gives "-" when 0x80 is set and "+" otherwise; a lone digit is a low nibble, so A gives "+".
TEST(SignHelpers, FuhaoIsTheSignOfBitSeven) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"7F", "+"}, {"80", "-"}, {"C3", "-"}, {"0A", "+"}, {"A", "+"}, {"00", "+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fuhao(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
    EXPECT_EQ(fuhao(u"XY"), std::nullopt);
}

// Cells drop the leading zero, and widenCell pads them back to two digits, so an empty cell
// becomes 00. cellByte gives nullopt for a non-hex cell.
TEST(ReplyCells, CellsHaveNoLeadingZeroAndWidenToTwoDigits) {
    EXPECT_EQ(replyCells(bytes({0x07, 0x3F, 0x00, 0xFF})), QStringList({"7", "3F", "0", "FF"}));
    EXPECT_EQ(widenCell(u"7"), "07");
    EXPECT_EQ(widenCell(u"3F"), "3F");
    EXPECT_EQ(widenCell(u""), "00");
    EXPECT_EQ(cellByte(u"7"), 0x07);
    EXPECT_EQ(cellByte(u"3F"), 0x3F);
    EXPECT_EQ(cellByte(u"3G"), std::nullopt);
}

// The reply is address 1, function 3, byte count 4, four data bytes and CRC AA BB. Two registers
// ask for four data bytes. A shorter reply yields only the data bytes present, down to none.
TEST(ReplyCells, ReadReplyDataNeverGoesPastWhatArrived) {
    QByteArray full = bytes({1, 3, 4, 0x12, 0x34, 0x56, 0x78, 0xAA, 0xBB});
    EXPECT_EQ(readReplyData(full, 2), bytes({0x12, 0x34, 0x56, 0x78})); // CRC left out
    EXPECT_EQ(readReplyData(full.left(5), 2), bytes({0x12, 0x34}));
    EXPECT_EQ(readReplyData(full.left(3), 2), QByteArray());
    EXPECT_EQ(readReplyData({}, 2), QByteArray());
    EXPECT_EQ(readReplyData(full, 0), QByteArray());
}

// Sign-magnitude keeps 0x8000 as negative zero. MagnitudeOnly drops the top bit, so 0x8005 gives
// 5. Two's complement turns 0xFFFF into −1 and 0x8000 into −32768. Wider forms join bytes high
// first: 01 02 03 is 0x010203 = 66051.
TEST(RegisterForms, DecodeTable) {
    using F = RegisterForm;
    const struct {
        QByteArray data;
        RegisterForm form;
        RegisterValue expected;
    } cases[] = {
        {bytes({0x80, 0x00}), F::SignMagnitude, {true, 0}}, // negative zero
        {bytes({0x0A, 0x34}), F::SignMagnitude, {false, 2612}},
        {bytes({0x12, 0x07}), F::SignMagnitude, {false, 4615}},
        {bytes({0xFF, 0xFF}), F::SignMagnitude, {true, 32767}},
        {bytes({0x80, 0x05}), F::MagnitudeOnly, {false, 5}},
        {bytes({0x27, 0x10}), F::MagnitudeOnly, {false, 10000}},
        {bytes({0xFF, 0xFF}), F::TwosComplement, {true, 1}},
        {bytes({0x80, 0x00}), F::TwosComplement, {true, 32768}},
        {bytes({0x7F, 0xFF}), F::TwosComplement, {false, 32767}},
        {bytes({0x00, 0x00}), F::TwosComplement, {false, 0}},
        {bytes({0xFF, 0xFF}), F::Unsigned, {false, 65535}},
        {bytes({0x01, 0x02, 0x03}), F::Unsigned24, {false, 66051}},
        {bytes({0x00, 0x01, 0x00, 0x02}), F::Unsigned32, {false, 65538}},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), F::Unsigned32, {false, 4294967295}},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), F::TwosComplement32, {true, 1}},
        {bytes({0x80, 0x00, 0x00, 0x00}), F::TwosComplement32, {true, 2147483648}},
        {bytes({0x00, 0x01, 0x00, 0x00}), F::TwosComplement32, {false, 65536}},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), F::Magnitude31, {false, 2147483647}},
        {bytes({0x80, 0x00, 0x00, 0x05}), F::SignMagnitude32, {true, 5}},
        {bytes({0x7F, 0xFF, 0xFF, 0xFF}), F::SignMagnitude32, {false, 2147483647}},
    };
    for (const auto& c : cases) {
        const auto value = decodeBytes(c.data, c.form);
        ASSERT_TRUE(value.has_value()) << c.data.toHex(' ').toStdString();
        EXPECT_EQ(*value, c.expected)
            << c.data.toHex(' ').toStdString() << " form " << static_cast<int>(c.form);
    }
}

// The second argument is a 1-based cell position. Position 2 in the last case reads the cells 80
// and 0, which make 0x8000, negative zero.
TEST(RegisterForms, OneCharacterCellsAreWidened) {
    // A high cell "A" is 0A (positive), a low cell "7" is 07 (placed as two digits).
    EXPECT_EQ(decodeCells({"A", "34"}, 1, RegisterForm::SignMagnitude),
              (RegisterValue{false, 2612}));
    EXPECT_EQ(decodeCells({"12", "7"}, 1, RegisterForm::SignMagnitude),
              (RegisterValue{false, 4615}));
    EXPECT_EQ(decodeCells({"0", "80", "0"}, 2, RegisterForm::SignMagnitude),
              (RegisterValue{true, 0}));
}

// decodeRegister counts 1-based registers of two bytes, so register 2 of three bytes is missing.
// decodeAt counts 1-based bytes, so a 24-bit value from byte 1 fits (00 01 00 = 256) but one from
// byte 2 does not. Position 0 and empty data give nullopt.
TEST(RegisterForms, NeverReadsPastTheBytesGiven) {
    const QByteArray data = bytes({0x00, 0x01, 0x00});
    EXPECT_EQ(decodeRegister(data, 1, RegisterForm::Unsigned), (RegisterValue{false, 1}));
    EXPECT_EQ(decodeRegister(data, 2, RegisterForm::Unsigned), std::nullopt);
    EXPECT_EQ(decodeRegister(data, 1, RegisterForm::Unsigned32), std::nullopt);
    EXPECT_EQ(decodeRegister(data, 0, RegisterForm::Unsigned), std::nullopt);
    EXPECT_EQ(decodeAt(data, 2, RegisterForm::Unsigned24), std::nullopt);
    EXPECT_EQ(decodeAt(data, 1, RegisterForm::Unsigned24), (RegisterValue{false, 256}));
    EXPECT_EQ(decodeAt(data, 4, RegisterForm::Unsigned), std::nullopt);
    EXPECT_EQ(decodeAt({}, 1, RegisterForm::Unsigned), std::nullopt);
    EXPECT_EQ(decodeCells({"12"}, 1, RegisterForm::Unsigned), std::nullopt);
    EXPECT_EQ(decodeCells({"12", "ZZ"}, 1, RegisterForm::Unsigned), std::nullopt);
}

// Scale::range multiplies by the first box and divides by 10000, or by its argument: 1 × 5 / 10000
// = 0.0005. A range box of 0 gives 0. Power multiplies both boxes, 10000 × 250 × 5 / 10000 = 1250,
// and three-phase power triples that to 3750.
TEST(Scaling, ScalesAndDisplayForms) {
    const struct {
        RegisterValue value;
        Scale scale;
        double first, second;
        DisplayForm form;
        int decimals;
        const char* expected;
    } cases[] = {
        {{false, 10000}, Scale::range(), 250, 0, DisplayForm::Plain, 4, "250"},
        {{false, 1}, Scale::range(), 5, 0, DisplayForm::Plain, 4, "0.0005"},
        {{false, 1}, Scale::range(), 0.5, 0, DisplayForm::Plain, 4, "5E-05"},
        {{false, 5000}, Scale::range(), 0, 0, DisplayForm::Plain, 4, "0"}, // empty range box
        {{false, 1000}, Scale::range(), 250, 0, DisplayForm::Plain, 4, "25"},
        {{false, 10000}, Scale::range(100000), 10, 0, DisplayForm::SignedFixed, 4, "+1.0000"},
        {{false, 8660}, Scale::ratio(), 0, 0, DisplayForm::SignedFixed, 4, "+0.8660"},
        {{true, 8660}, Scale::ratio(), 0, 0, DisplayForm::SignedPlain, 4, "-0.866"},
        {{false, 253}, Scale::divideBy(10), 0, 0, DisplayForm::SignedPlain, 4, "+25.3"},
        {{false, 32767}, Scale::divideBy(10), 0, 0, DisplayForm::SignedPlain, 4, "+3276.7"},
        {{true, 0}, Scale::divideBy(10), 0, 0, DisplayForm::SignedPlain, 4, "-0"},
        {{true, 0}, Scale::range(), 250, 0, DisplayForm::SignedFixed, 4, "-0.0000"},
        {{true, 1}, Scale::range(), 250, 0, DisplayForm::SignedFixed, 4, "-0.0250"},
        {{true, 1}, Scale::range(), 250, 0, DisplayForm::Fixed, 4, "-0.0250"},
        {{true, 1}, Scale::range(), 250, 0, DisplayForm::Plain, 4, "-0.025"},
        {{false, 5000}, Scale::divideBy(100), 0, 0, DisplayForm::Plain, 4, "50"},
        {{true, 1234}, Scale::divideBy(100), 0, 0, DisplayForm::Fixed, 2, "-12.34"},
        {{false, 10000}, Scale::power(), 250, 5, DisplayForm::SignedFixed, 4, "+1250.0000"},
        {{false, 10000}, Scale::threePhasePower(), 250, 5, DisplayForm::Plain, 4, "3750"},
        {{false, 3600000}, Scale::energy(), 1, 1, DisplayForm::Fixed, 4, "1.0000"},
        {{false, 1500}, Scale::divideBy(1000), 0, 0, DisplayForm::Fixed, 4, "1.5000"},
        {{false, 7}, Scale::unscaled(), 0, 0, DisplayForm::Plain, 4, "7"},
        {{false, 3}, Scale::multiplyBy(10), 0, 0, DisplayForm::Plain, 4, "30"},
    };
    // apply sees only the magnitude, and displayText adds the sign afterwards. So {true, 0} still
    // prints −0 or −0.0000 in the signed forms, and Plain falls back to the E form below 0.0001,
    // showing 0.00005 as 5E-05.
    for (const auto& c : cases) {
        const double scaled =
            c.scale.apply(static_cast<double>(c.value.magnitude), c.first, c.second);
        EXPECT_EQ(displayText(c.value, scaled, c.form, c.decimals), QString::fromUtf8(c.expected))
            << c.value.magnitude << " -> " << c.expected;
    }
}

} // namespace
