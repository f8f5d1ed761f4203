#include "panels/ac/ac16_panel.h"

#include "link/modbus_frame.h"

const QString Ac16Panel::kTitle = QStringLiteral("QX-75819 16路交流产品测试窗口");

namespace {

AcPowerLayout panelLayout() {
    AcPowerLayout l;
    l.name = QStringLiteral("Ac16Panel");
    l.title = Ac16Panel::kTitle;
    l.channels = 16;
    l.frequencies = 3;
    l.paths = 8;
    l.activeBox = 20;
    l.energyStart = 0x002B;
    l.frequencyLabel = QStringLiteral("AD%1频率");
    l.energyLabel = QStringLiteral("Kwh%1:");
    l.firstRangeLabel = QStringLiteral("1-8路量程:");
    l.secondRangeLabel = QStringLiteral("9-16路量程:");
    // Channels 1-8 measure the voltages, 9-16 the currents of the eight power paths.
    l.firstRangeUnit = QStringLiteral("V");
    l.secondRangeUnit = QStringLiteral("A");
    l.firstGroup = 8;
    l.boxRows = 16;
    l.clearReg = 0x00E0;
    l.clearFunction = modbus::kWriteRegisters;
    l.clearEcho = QStringLiteral("10 E0 00 01 02 00 00=>");
    return l;
}

} // namespace

Ac16Panel::Ac16Panel(Workbench& bench) : AcPowerPanel(bench, panelLayout()) {
    open();
}
