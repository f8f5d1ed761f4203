#pragma once

#include <cstdint>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;
class QGroupBox;

namespace resistance {

using ChannelText = QString (*)(std::uint32_t raw);

// The first read of both resistance panels: `channels` 32-bit resistances from register 0 into
// Text3(1)..., the reply echoed and dumped, a failure counted in Laberr_type as "1".
ReadBlock channelBlock(PanelWindow& panel, int channels, int replyBytes, ChannelText text);
// Before each tick: the echo box shows the channel read about to go out.
void echoChannelRead(PanelWindow& panel, int channels);
// Frame4: the resistance boxes Text3(1)... captioned "n路电阻:", in two columns.
QGroupBox* channelFrame(PanelWindow& panel, int channels);

} // namespace resistance
