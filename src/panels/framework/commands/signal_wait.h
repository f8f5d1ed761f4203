#pragma once

#include <functional>

#include "link/exchange.h"
#include "panels/framework/commands/sequence_runner.h"

// A bounded wait, inside one item of a sequence, for a signal the operator applies or removes:
// read, show, count, until the condition holds or the tries run out. Each try is
// [pause before] read [pause after], then the condition is asked; a failed read counts as a try
// and leaves the condition to what was shown before.
struct SignalWait {
    ExchangeRequest read;
    // Shows what a read brought (also a failed one: the reply may be empty or short).
    std::function<void(const ExchangeResult&)> show;
    std::function<bool()> reached;
    // Called after every try with the number of tries so far.
    std::function<void(int tries)> counted;
    int maxTries = 200;
    int pauseBeforeMs = 0;
    int pauseAfterMs = 0;
};

// Runs `wait` on `step`; `done` tells whether the condition was met within the tries. Nothing
// runs once the sequence has been stopped or cancelled.
void waitForSignal(SequenceRunner::Step& step, SignalWait wait, std::function<void(bool)> done);
