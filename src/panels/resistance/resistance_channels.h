#pragma once

#include <cstdint>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;

namespace resistance {

using ChannelText = QString (*)(std::uint32_t raw);

// The first read of both resistance panels: `channels` 32-bit resistances from register 0 into
// Text3(1)..., the reply echoed and dumped, a failure counted in Laberr_type as "1".
ReadBlock channelBlock(PanelWindow& panel, int channels, int replyBytes, ChannelText text);

} // namespace resistance
