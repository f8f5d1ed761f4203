#pragma once

// Who the program is: its version (also in the main window's caption, the --version texts, the
// test report and the records), the names the per-user settings are filed under, and the name
// of its desktop entry and icon.
extern const char kAppVersion[]; // the build's project version, e.g. "25.03.14"
inline constexpr char kAppName[] = "qxbench";
inline constexpr char kOrganisationName[] = "QX";
inline constexpr char kDesktopId[] = "org.qxbench.QxBench";
