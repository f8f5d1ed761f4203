/*
 * Builds the calibration command presets. base() fills the fields every preset shares and rated()
 * adds the rated-value dump style. Each preset then sets its sub-function and command byte, and
 * where it has one, its question, echo lead and echo text. The first and second bytes keep
 * CalCommand's guard-byte defaults unless a preset replaces them, as initialPhase() and
 * threePhaseInitial() do.
 */
#include "panels/framework/commands/calibration_catalog.h"

#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/decoding/number_format.h"

namespace cal {

namespace {

// These are the sub-function bytes of the presets. kNeutralPhase also fills the command and both
// data bytes of threePhaseInitial().
constexpr std::uint8_t kZero = 0x0A;
constexpr std::uint8_t kRated = 0x1A;
constexpr std::uint8_t kPhase = 0x2A;
constexpr std::uint8_t kNeutralPhase = 0x18;

// The lead stays None and echoText empty, so a preset has no echo unless it sets one.
CalCommand base(const QString& button, const QString& caption, std::uint8_t sub,
                std::uint8_t command, int awaited, int timeoutMs) {
    CalCommand c;
    c.button = button;
    c.caption = caption;
    c.sub = sub;
    c.command = CalByte::fixed(command);
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    return c;
}

// Rated-value and single-channel replies: a blank before each byte, the count accumulates.
CalCommand rated(CalCommand c) {
    // Only the dump style changes, so rated() wraps base() without touching the frame.
    c.dump.spacing = ByteSpacing::Before;
    c.dump.countMode = CountMode::Add;
    return c;
}

} // namespace

CalCommand zeroFirst(const QString& button, const QString& caption, int awaited, int timeoutMs) {
    CalCommand c = base(button, caption, kZero, 0x30, awaited, timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" 0A 30 =>");
    return c;
}

CalCommand zeroSecond(const QString& button, const QString& caption, int awaited, int timeoutMs,
                      bool echoWithFunction) {
    CalCommand c = base(button, caption, kZero, 0x31, awaited, timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = echoWithFunction ? QStringLiteral(" CE 0A 31 =>") : QStringLiteral(" 0A 31 =>");
    return c;
}

CalCommand allRated(const QString& button, const QString& caption, int awaited, int timeoutMs) {
    CalCommand c = rated(base(button, caption, kRated, 0x31, awaited, timeoutMs));
    // allRated() sets no lead or echo text; allRatedNamed() adds them.
    c.confirm = panel_text::kConfirmRated;
    c.dump.markers = channelGroupMarkers();
    return c;
}

QString namedBytesEcho(const QString& bytes) {
    // The guard pair is read when the preset is built, so the echo shows the pair in force at that
    // moment.
    const GuardPair guard = calibrationGuard();
    return bytes + u' ' + numfmt::hexByte(guard.first) + u' ' + numfmt::hexByte(guard.second) +
           QStringLiteral(" =>");
}

CalCommand allRatedNamed(int awaited, int timeoutMs) {
    CalCommand c =
        allRated(QStringLiteral("comzbzj"), QStringLiteral("所有额定值校正"), awaited, timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = namedBytesEcho(QStringLiteral("01 CE 1A 31"));
    return c;
}

CalCommand initialValues(const QString& button, const QString& caption, int awaited,
                         int timeoutMs) {
    CalCommand c = base(button, caption, kRated, 0x30, awaited, timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = namedBytesEcho(QStringLiteral(" CE 1A 30"));
    return c;
}

CalCommand firstGroup(const QString& button, const QString& caption, int awaited, int timeoutMs) {
    CalCommand c = rated(base(button, caption, kRated, 0x32, awaited, timeoutMs));
    c.confirm = panel_text::kConfirmRated;
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" 1A 32 =>");
    return c;
}

CalCommand secondGroup(const QString& button, const QString& caption, int awaited, int timeoutMs) {
    CalCommand c = rated(base(button, caption, kRated, 0x33, awaited, timeoutMs));
    c.confirm = panel_text::kConfirmRated;
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" 1A 33 =>");
    return c;
}

CalCommand singleChannel(const QString& button, const QString& caption, int awaited, int timeoutMs,
                         const QString& box) {
    // The 0 is only a placeholder; the next line makes the command byte the channel typed in the
    // box. The box's text is then appended after the fixed echo.
    CalCommand c = rated(base(button, caption, kRated, 0, awaited, timeoutMs));
    c.command = CalByte::channel(box);
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" 1A  =>");
    c.echoFromBox = box;
    return c;
}

CalCommand initialPhase(const QString& button, const QString& caption, int awaited, int timeoutMs,
                        const QString& box) {
    CalCommand c = base(button, caption, kRated, 0x37, awaited, timeoutMs);
    // Only the first byte comes from the box; the second stays the second guard byte. With no lead
    // and no echo text, nothing is echoed.
    c.first = CalByte::fromBox(box, QStringLiteral("相位值"));
    return c;
}

CalCommand threePhaseInitial(const QString& button, const QString& caption, int awaited,
                             int timeoutMs) {
    // All three bytes are kNeutralPhase, so no guard byte goes into this frame.
    CalCommand c = base(button, caption, kPhase, kNeutralPhase, awaited, timeoutMs);
    c.first = CalByte::fixed(kNeutralPhase);
    c.second = CalByte::fixed(kNeutralPhase);
    return c;
}

} // namespace cal
