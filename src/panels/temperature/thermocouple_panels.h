#pragma once

#include "panels/temperature/temperature_panel.h"

// The thermocouple modules with sign-magnitude registers and the cold junction at 0x0040.
class ThermocouplePanel : public TemperaturePanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit ThermocouplePanel(Workbench& bench);
};

// The thermocouple modules with two's-complement registers, the cold junction at 0x2120, the
// single-channel calibration and a port toggle.
class ThermocoupleIPanel : public TemperaturePanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit ThermocoupleIPanel(Workbench& bench);
};

// The resistance-thermometer modules: no cold junction, their own sensor types.
class RtdPanel : public TemperaturePanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit RtdPanel(Workbench& bench);
};
