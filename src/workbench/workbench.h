#pragma once

class Link;
struct AppState;

// What every window that talks to modules is given: the serial line and the shared state.
// Message boxes go through Prompter::instance().
struct Workbench {
    Link* link = nullptr;
    AppState* state = nullptr;
};
