#pragma once

#include <QString>
#include <cstdint>

// The process-wide state every window shares. One instance lives as long as the main window;
// it starts all zero / empty.
struct AppState {
    QString CurrentAddress;  // decimal text of the selected module's address
    QString CurrentModel;    // model code of the selected row
    int SelectedRow = 0;     // 1-based index of the last clicked row, 0 = none
    std::int16_t VoltageRange = 0;
    std::int16_t CurrentRange = 0;
    QString ScanFirstAddress;
    QString ScanLastAddress;
    bool BatteryFlag = false;
    bool UpperBank = false;  // identification / configuration at 0x00F0 instead of 0x0050
    int ParityCode = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    QString EchoSetting;
};
