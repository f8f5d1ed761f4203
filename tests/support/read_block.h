#pragma once

#include <cstdint>

#include "panels/framework/window/panel_definition.h"

// A poll block of `count` registers from `start` that waits 300 ms: what a poll test declares
// before it adds what the test is about.
inline ReadBlock testBlock(std::uint16_t start, std::uint16_t count) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = 300;
    return b;
}
