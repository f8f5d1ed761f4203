#pragma once

#include "panels/framework/window/panel_window.h"

namespace sim {
class Module;
}

// A small panel for the readings tools: two blocks, register 0..1 in a labelled grid and
// register 0x10 in a row with its range box ("电流：", range 5 A). Its debug mode enables
// Command8 ("写参数"), which writes 7 to register 0x20.
inline constexpr std::uint8_t kReadingsAddress = 4;

class ReadingsPanel : public PanelWindow {
public:
    explicit ReadingsPanel(Workbench& bench);
};

// Registers 0, 1 and 0x10 read 11, 22 and full scale; 0x20 takes writes.
void setReadingsRegisters(sim::Module& module);
