#pragma once

#include <vector>

#include "panels/framework/window/panel_window.h"

namespace temperature {

// ComV1..ComV12 stand for channels 1 to 12, ComI1..ComI4 for channels 13 to 16.
std::vector<ChannelButton> sixteenChannelButtons();

} // namespace temperature
