#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "panels/framework/window/panel_definition.h"

class PanelWindow;
class QGroupBox;

// The 32-channel DC modules' setting registers: response time, pulse-width unit, frequency
// resolution and filter (each a combo box with its write button), the zero mask, the sample
// rate written or read on request, and the AD status, all read every tick.
namespace dc32_settings {

// Frame6 "参数设置": the combo boxes with their write buttons and the zero mask; `written` runs
// after each write has ended.
QGroupBox* settingsFrame(PanelWindow& panel, const std::function<void()>& written);
// Frame7 "采样率": the rates, their write and read (served after the next tick's reads) and the
// AD status line.
QGroupBox* sampleRateFrame(PanelWindow& panel);
// The reads after the values: each setting, the zero mask and the AD status.
std::vector<ReadBlock> reads(PanelWindow& panel);

} // namespace dc32_settings
