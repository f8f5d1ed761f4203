/*
 * Builds and sends the per-channel phase calibration frame, and reads the channel and phase code a
 * user typed. command() describes the expected reply for the calibration runner. request() builds
 * a raw exchange for callers that drive the link themselves, such as the automatic run, while
 * send() and sendAs() go through the panel's calibration runner instead. Both paths put the
 * channel into the frame as kChannelPhaseBase plus its number and end the frame with the second
 * byte of calibrationGuard().
 */
#include "panels/power/channel_phase.h"

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace channel_phase {

namespace {

constexpr std::uint8_t kChannelPhaseSub = 0x2A;
// Channel 1 goes out as 0x41 and channel 12 as 0x4C. The sum is cast to a byte without a range
// check, so callers keep the channel between 1 and 12, as selectedChannel() does.
constexpr std::uint8_t kChannelPhaseBase = 0x40;

} // namespace

CalCommand command(int timeoutMs, int awaited) {
    CalCommand c;
    c.sub = kChannelPhaseSub;
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    c.dump = {kAwaited, ByteSpacing::After, DumpPlacement::Replace, CountMode::Set, {}};
    return c;
}

ExchangeRequest request(const PanelWindow& panel, int channel, std::uint8_t code, int timeoutMs) {
    ExchangeRequest r;
    r.frame = modbus::vendor(panel.address(), kChannelPhaseSub,
                             static_cast<std::uint8_t>(kChannelPhaseBase + channel), code,
                             calibrationGuard().second);
    r.awaited = kAwaited;
    r.timeoutMs = timeoutMs;
    r.test = LengthTest::NotEmpty;
    return r;
}

void send(PanelWindow& panel, int channel, std::uint8_t code, int timeoutMs) {
    // echo() can return null, so the echo box is cleared only when the panel has one; the send
    // goes ahead either way.
    if (EchoBox* echo = panel.echo()) {
        echo->clear();
    }
    // command(timeoutMs) keeps its default of awaiting kAwaited bytes.
    sendAs(panel, command(timeoutMs), channel, code);
}

void sendAs(PanelWindow& panel, const CalCommand& command, int channel, std::uint8_t code) {
    panel.calibration()->send(command, static_cast<std::uint8_t>(kChannelPhaseBase + channel), code,
                              calibrationGuard().second);
}

std::optional<int> selectedChannel(const PanelWindow& panel, int channels) {
    // parseInteger limits the value to the range 1 to `channels`. With 12 channels, "13" or "0"
    // gets the warning and nullopt.
    const auto channel =
        numfmt::parseInteger(panel.textOf(QStringLiteral("checkoutsendtxt")), 1, channels);
    if (!channel) {
        Prompter::instance().inform(panel_text::kBadChannel.arg(channels), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return std::nullopt;
    }
    return static_cast<int>(*channel);
}

std::optional<std::uint8_t> typedPhase(const PanelWindow& panel) {
    // The range 0 to 255 is exactly one frame byte, so the cast on return cannot truncate.
    const auto value = numfmt::parseInteger(panel.textOf(QStringLiteral("Txt_Phase")), 0, 255);
    if (!value) {
        Prompter::instance().inform(panel_text::kBadByte.arg(QStringLiteral("相位值")),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

} // namespace channel_phase
