/*
 * Holds the one table of openable panels and looks panels up by name. panelCatalog() builds a
 * function-local static vector on its first call. Each entry pairs a lookup name with the panel
 * class's title constant and a lambda that constructs that panel on a given Workbench. findPanel()
 * scans that same vector for an exact name match. Nothing here opens or shows a window: a caller
 * gets an entry, reads its title, and calls make() itself, taking the returned widget. Adding a
 * panel means adding its header include and one entry here; the name string is what findPanel
 * matches, not the C++ class name.
 */
#include "panels/panel_catalog.h"

#include "panels/ac/ac14_panel.h"
#include "panels/ac/ac16_panel.h"
#include "panels/ac/ac24_panel.h"
#include "panels/ac/ac24_quick_panel.h"
#include "panels/ac/ac6_panel.h"
#include "panels/ac/ac8_panel.h"
#include "panels/ac/ac_harmonic6_panel.h"
#include "panels/ac/ac_harmonic_panels.h"
#include "panels/alarm/alarm_control24_panel.h"
#include "panels/alarm/alarm_control6_panel.h"
#include "panels/analog_out/analog_out10_panel.h"
#include "panels/battery/battery_monitor_panel.h"
#include "panels/dc/dc16_panel.h"
#include "panels/dc/dc32_panel.h"
#include "panels/dc/dc_iso12_panels.h"
#include "panels/dc/dc_iso24_panels.h"
#include "panels/dc/dc_meter_panels.h"
#include "panels/dc/dc_power_panels.h"
#include "panels/high_freq/high_freq_panel.h"
#include "panels/power/meter1p_alarm_panel.h"
#include "panels/power/meter3p3w_panel.h"
#include "panels/power/meter3p_alarm_panel.h"
#include "panels/power/meter3p_panel.h"
#include "panels/power/power12a_panel.h"
#include "panels/power/power12b_panel.h"
#include "panels/power/power12c_panel.h"
#include "panels/power/power12d_panel.h"
#include "panels/power/power3ch_panel.h"
#include "panels/power/power3p_loop4_panel.h"
#include "panels/power/power3p_loop_panel.h"
#include "panels/power/power7_panel.h"
#include "panels/power/power_multi12_panel.h"
#include "panels/power/safety3p_panel.h"
#include "panels/resistance/resistance_b_panel.h"
#include "panels/resistance/resistance_panel.h"
#include "panels/temperature/thermocouple_panels.h"

// The vector is built once, on the first call, and the language guarantees that this
// initialization runs only once even if two threads call at the same time. Each make lambda calls
// new on every call, so calling make twice yields two separate windows; the catalog keeps no
// pointer to what it creates. The three DC meter entries take their titles from DcMeterPanel's
// kPlain, kHigh and kSecond members rather than from a kTitle of their own, while still
// constructing DcMeterPanel, DcMeterHPanel and DcMeter2Panel respectively.
const std::vector<PanelEntry>& panelCatalog() {
    // One line per built panel.
    static const std::vector<PanelEntry> entries = {
        {QStringLiteral("Ac24Panel"), Ac24Panel::kTitle,
         [](Workbench& b) { return new Ac24Panel(b); }},
        {QStringLiteral("Ac14Panel"), Ac14Panel::kTitle,
         [](Workbench& b) { return new Ac14Panel(b); }},
        {QStringLiteral("Ac24HPanel"), Ac24HPanel::kTitle,
         [](Workbench& b) { return new Ac24HPanel(b); }},
        {QStringLiteral("Ac16APanel"), Ac16APanel::kTitle,
         [](Workbench& b) { return new Ac16APanel(b); }},
        {QStringLiteral("Ac16Panel"), Ac16Panel::kTitle,
         [](Workbench& b) { return new Ac16Panel(b); }},
        {QStringLiteral("Ac6Panel"), Ac6Panel::kTitle,
         [](Workbench& b) { return new Ac6Panel(b); }},
        {QStringLiteral("Ac8Panel"), Ac8Panel::kTitle,
         [](Workbench& b) { return new Ac8Panel(b); }},
        {QStringLiteral("AcHarmonic6Panel"), AcHarmonic6Panel::kTitle,
         [](Workbench& b) { return new AcHarmonic6Panel(b); }},
        {QStringLiteral("Ac24QuickPanel"), Ac24QuickPanel::kTitle,
         [](Workbench& b) { return new Ac24QuickPanel(b); }},
        {QStringLiteral("Power7Panel"), Power7Panel::kTitle,
         [](Workbench& b) { return new Power7Panel(b); }},
        {QStringLiteral("Power12APanel"), Power12APanel::kTitle,
         [](Workbench& b) { return new Power12APanel(b); }},
        {QStringLiteral("Power12DPanel"), Power12DPanel::kTitle,
         [](Workbench& b) { return new Power12DPanel(b); }},
        {QStringLiteral("Power12BPanel"), Power12BPanel::kTitle,
         [](Workbench& b) { return new Power12BPanel(b); }},
        {QStringLiteral("PowerMulti12Panel"), PowerMulti12Panel::kTitle,
         [](Workbench& b) { return new PowerMulti12Panel(b); }},
        {QStringLiteral("Power3pLoopPanel"), Power3pLoopPanel::kTitle,
         [](Workbench& b) { return new Power3pLoopPanel(b); }},
        {QStringLiteral("Power3pLoop4Panel"), Power3pLoop4Panel::kTitle,
         [](Workbench& b) { return new Power3pLoop4Panel(b); }},
        {QStringLiteral("Power12CPanel"), Power12CPanel::kTitle,
         [](Workbench& b) { return new Power12CPanel(b); }},
        {QStringLiteral("Meter3pPanel"), Meter3pPanel::kTitle,
         [](Workbench& b) { return new Meter3pPanel(b); }},
        {QStringLiteral("Meter3p3wPanel"), Meter3p3wPanel::kTitle,
         [](Workbench& b) { return new Meter3p3wPanel(b); }},
        {QStringLiteral("Meter1pAlarmPanel"), Meter1pAlarmPanel::kTitle,
         [](Workbench& b) { return new Meter1pAlarmPanel(b); }},
        {QStringLiteral("Meter3pAlarmPanel"), Meter3pAlarmPanel::kTitle,
         [](Workbench& b) { return new Meter3pAlarmPanel(b); }},
        {QStringLiteral("Power3chPanel"), Power3chPanel::kTitle,
         [](Workbench& b) { return new Power3chPanel(b); }},
        {QStringLiteral("Safety3pPanel"), Safety3pPanel::kTitle,
         [](Workbench& b) { return new Safety3pPanel(b); }},
        {QStringLiteral("ThermocouplePanel"), ThermocouplePanel::kTitle,
         [](Workbench& b) { return new ThermocouplePanel(b); }},
        {QStringLiteral("ThermocoupleIPanel"), ThermocoupleIPanel::kTitle,
         [](Workbench& b) { return new ThermocoupleIPanel(b); }},
        {QStringLiteral("RtdPanel"), RtdPanel::kTitle,
         [](Workbench& b) { return new RtdPanel(b); }},
        {QStringLiteral("ResistancePanel"), ResistancePanel::kTitle,
         [](Workbench& b) { return new ResistancePanel(b); }},
        {QStringLiteral("ResistanceBPanel"), ResistanceBPanel::kTitle,
         [](Workbench& b) { return new ResistanceBPanel(b); }},
        {QStringLiteral("AnalogOut10Panel"), AnalogOut10Panel::kTitle,
         [](Workbench& b) { return new AnalogOut10Panel(b); }},
        {QStringLiteral("Dc16Panel"), Dc16Panel::kTitle,
         [](Workbench& b) { return new Dc16Panel(b); }},
        {QStringLiteral("DcIso12Panel"), DcIso12Panel::kTitle,
         [](Workbench& b) { return new DcIso12Panel(b); }},
        {QStringLiteral("DcIso12DPanel"), DcIso12DPanel::kTitle,
         [](Workbench& b) { return new DcIso12DPanel(b); }},
        {QStringLiteral("DcMeterPanel"), DcMeterPanel::kPlain.title,
         [](Workbench& b) { return new DcMeterPanel(b); }},
        {QStringLiteral("DcMeterHPanel"), DcMeterPanel::kHigh.title,
         [](Workbench& b) { return new DcMeterHPanel(b); }},
        {QStringLiteral("DcMeter2Panel"), DcMeterPanel::kSecond.title,
         [](Workbench& b) { return new DcMeter2Panel(b); }},
        {QStringLiteral("Dc32Panel"), Dc32Panel::kTitle,
         [](Workbench& b) { return new Dc32Panel(b); }},
        {QStringLiteral("DcPower4Panel"), DcPower4Panel::kTitle,
         [](Workbench& b) { return new DcPower4Panel(b); }},
        {QStringLiteral("DcPower8Panel"), DcPower8Panel::kTitle,
         [](Workbench& b) { return new DcPower8Panel(b); }},
        {QStringLiteral("DcIso24Panel"), DcIso24Panel::kTitle,
         [](Workbench& b) { return new DcIso24Panel(b); }},
        {QStringLiteral("DcIso24APanel"), DcIso24APanel::kTitle,
         [](Workbench& b) { return new DcIso24APanel(b); }},
        {QStringLiteral("BatteryMonitorPanel"), BatteryMonitorPanel::kTitle,
         [](Workbench& b) { return new BatteryMonitorPanel(b); }},
        {QStringLiteral("AlarmControl24Panel"), AlarmControl24Panel::kTitle,
         [](Workbench& b) { return new AlarmControl24Panel(b); }},
        {QStringLiteral("AlarmControl6Panel"), AlarmControl6Panel::kTitle,
         [](Workbench& b) { return new AlarmControl6Panel(b); }},
        {QStringLiteral("HighFreqPanel"), HighFreqPanel::kTitle,
         [](Workbench& b) { return new HighFreqPanel(b); }},
    };
    // The reference stays valid for the rest of the program, because the vector is a static local
    // that nothing modifies after construction; callers may keep pointers to its entries.
    return entries;
}

// Returns the first entry whose name equals `name`, or nullptr. For example,
// findPanel("Ac24Panel") yields the first entry, while "ac24panel" yields nullptr because the
// comparison is case-sensitive.
const PanelEntry* findPanel(const QString& name) {
    // The scan is linear and follows table order, so if two entries ever shared a name, the
    // earlier one would always be the one found.
    for (const PanelEntry& entry : panelCatalog()) {
        // QString equality compares the contents exactly, with no trimming and no case folding.
        // Every name in the table is a non-empty literal, so an empty `name` matches nothing.
        if (entry.name == name) {
            // The pointer refers into the static vector, so it stays valid for the program's
            // lifetime and must not be deleted.
            return &entry;
        }
    }
    // Unknown names, including an empty string, end here, so callers must check for nullptr before
    // calling make.
    return nullptr;
}
