#pragma once

#include "panels/dc/dc_panel.h"

// The single-phase DC power modules: voltage, current and power per channel and two energy
// counters each, scaled by the voltage range Text1 and the current range Text2, with the
// calibration family of the channel modules and the energy clear (dc_power_family.cpp). What
// each adds is in its own file.
class DcPowerPanel : public DcPanel {
    Q_OBJECT
protected:
    static const QString kVoltageRange; // Text1
    static const QString kCurrentRange; // Text2
    // The command box: the channel (1 to 24) the single-channel commands address.
    static const QString kCommandBox;
    static constexpr int kLastChannel = 24;
    // Check_Phase: a phase (or correction) typed by hand.
    static const QString kManual;

    static PanelDefinition definition(const QString& name, const QString& title,
                                      const QString& modeWord);
    DcPowerPanel(Workbench& bench, PanelDefinition definition, int channels);

    // Register `reg` of a block in Text3(box): two's complement, scaled by `range`.
    static Field valueField(int reg, int box, const QString& range);
    // The measurement block (56 registers from 0x0000): voltages, currents and powers of the
    // panel's channels, then their energy counters from `firstEnergy`.
    ReadBlock measurementBlock(int firstEnergy) const;
    QStringList boxes(int first, int count) const;
    // The calibration buttons; the single-channel correction unless the panel brings its own.
    void addCalibrations(bool singleChannel, const QString& manualCaption);

private:
    void calibratePhase();

    int m_channels;
};

// Eight channels checked by quantity, and the polarity switch.
class DcPower8Panel : public DcPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcPower8Panel(Workbench& bench);

private:
    void switchPolarity();

    static constexpr int kChannels = 8;
};

// Four channels and four further values at 0x0038; a settings mode instead of a debug mode,
// the range write and the model-code write, a poll by hand, and a single-channel correction
// that can carry a typed coefficient.
class DcPower4Panel : public DcPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcPower4Panel(Workbench& bench);

private:
    static PanelDefinition power4Definition();
    void correctChannel();

    static constexpr int kChannels = 4;
};
