#pragma once

#include "panels/dc/dc_panel.h"

class CoefficientKit;

// The single-channel DC meters: voltage, current, power and two energies, the alarm block with
// its relay, the relay pulse, range, alarm-delay and model-code writes, zero and rated-value
// calibration and the single-value correction, and an address box that retargets every later
// request. The three windows differ as DcMeterVariant says.
struct DcMeterVariant {
    QString name;
    QString title;
    QString voltageRange; // design text of Text1
    QString voltageLabel;
    QString currentLabel;
    Quantity firstValue;    // Text3(1): the second meter measures two currents
    RegisterForm valueForm; // how the meter signs its 16-bit values
    int energyDecimals;
    QString zeroCaption; // comi
    int zeroAwaited;
    int alarmRegisters;     // polled from 0x012C
    bool alarmWordsWide;    // thresholds written as 16 bits (else every field as one byte)
    bool delayWrite;        // Command5 "延时设置"
    bool modelWriteInDebug; // Command10 only in debug mode
    bool relaySwitching;    // Command11 / Command12 and the port toggle Command13
};

class DcMeterPanel : public DcPanel {
    Q_OBJECT
public:
    static const DcMeterVariant kPlain;
    static const DcMeterVariant kHigh;
    static const DcMeterVariant kSecond;
    DcMeterPanel(Workbench& bench, const DcMeterVariant& variant = kPlain);

protected:
    void modeEntered(const PanelMode& mode) override;

private:
    void buildValues();
    void buildAlarms();
    void buildCommands();
    void addBlocks();
    void writeAlarms();
    void switchRelay(bool on);

    DcMeterVariant m_variant;
    CoefficientKit* m_coefficients = nullptr;
};

class DcMeterHPanel : public DcMeterPanel {
    Q_OBJECT
public:
    explicit DcMeterHPanel(Workbench& bench) : DcMeterPanel(bench, kHigh) {}
};

class DcMeter2Panel : public DcMeterPanel {
    Q_OBJECT
public:
    explicit DcMeter2Panel(Workbench& bench) : DcMeterPanel(bench, kSecond) {}
};
