#pragma once

#include "panels/dc/dc_panel.h"

class CoefficientKit;

// The single-channel DC meters: voltage, current, power and two energies, the alarm block with
// its relay, the relay pulse, range, alarm-delay and model-code writes, zero and rated-value
// calibration and the single-value correction, and an address box that retargets every later
// request. The three windows differ as DcMeterVariant says. The window and its reads are in
// dc_meter_panel.cpp, the alarm settings and relays in dc_meter_alarms.cpp, the calibrations and
// writes of the debug box in dc_meter_commands.cpp.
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
    // Text1 and Text2: the ranges the values scale by.
    static const QString kVoltageRange;
    static const QString kCurrentRange;
    // Text7(i): the alarm field of register 0x012C + i.
    static QString alarmBox(int i);
    static constexpr int kAlarmFields = 7;
    static constexpr int kWriteReply = 8;

    void buildValues();
    void addBlocks();
    void buildAlarms();
    ReadBlock alarmBlock() const;
    void writeAlarms();
    void switchRelay(bool on);
    void buildCommands();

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
