#pragma once

#include <QString>

struct SerialSettings;

// What the main window's status bar says about the serial line.
struct LineState {
    bool open = false;
    bool lost = false;
    bool demo = false;
};

// "串口：COM3 | 波特率：9600 | 校验：无 | 数据位：8 | 停止位：1 | 已打开"; the demo bus is
// marked "演示总线" and a line without a port says so.
QString lineStatusText(const SerialSettings& settings, const LineState& state);
