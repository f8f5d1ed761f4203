#pragma once

class Link;
class ModuleNotices;
struct AppState;

// What every window that talks to modules is given: the serial line and the shared state.
// Message boxes go through Prompter::instance().
struct Workbench {
    Link* link = nullptr;
    AppState* state = nullptr;
    // Null where no module list listens (a window tested on its own).
    ModuleNotices* notices = nullptr;
};
