#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "link/exchange.h"
#include "panels/framework/commands/calibration_command.h"

class PanelWindow;

// The phase calibration of one channel of the multi-channel power modules: the frame
// [address, 0xCE, 0x2A, 0x40 + channel, code, second guard byte], answered with 8 bytes; the
// first eight bytes of the reply, each followed by a blank, replace the echo box and the byte
// count is what arrived. The channels whose phase is calibrated are 1 to 12.
namespace channel_phase {

inline constexpr int kChannels = 12;
inline constexpr int kAwaited = 8;

inline const QString kErrorTitle = QStringLiteral("调试错误提示");
inline const QString kCodeOutOfRange =
    QStringLiteral("相位偏差超出可校准范围,未发送相位校准命令！");

// The reply is awaited as `awaited` bytes and shown as its first eight at most.
CalCommand command(int timeoutMs, int awaited = kAwaited);
ExchangeRequest request(const PanelWindow& panel, int channel, std::uint8_t code, int timeoutMs);
// The phase code sent with the channel; the echo box is emptied first, so a channel that does
// not answer leaves it empty.
void send(PanelWindow& panel, int channel, std::uint8_t code, int timeoutMs);
// The same under `command` (see command()) with the echo box as it stands.
void sendAs(PanelWindow& panel, const CalCommand& command, int channel, std::uint8_t code);

// The channel typed in checkoutsendtxt (1 to `channels`) and the value typed in Txt_Phase (a
// byte); a value that does not fit is refused with a message.
std::optional<int> selectedChannel(const PanelWindow& panel, int channels = kChannels);
std::optional<std::uint8_t> typedPhase(const PanelWindow& panel);

} // namespace channel_phase
