#pragma once

#include <QString>

// Who the program is: its version (also in the main window's caption) and the names the
// per-user settings are filed under.
inline constexpr char kAppVersion[] = "25.03.14";
inline constexpr char kAppName[] = "qxbench";
inline constexpr char kOrganisationName[] = "QX";
