/*
 * Runs the bounded signal wait as a chain of callbacks. The step, the wait's settings, the done
 * callback and the try count live in one shared state that each pending pause or exchange callback
 * keeps alive. tryOnce optionally pauses before readOnce reads and counts. afterRead then chooses
 * success, giving up or another try.
 */
#include "panels/framework/commands/signal_wait.h"

#include <memory>

namespace {

struct WaitState {
    SequenceRunner::Step& step;
    SignalWait wait;
    std::function<void(bool)> done;
    int tries = 0;
};

void tryOnce(const std::shared_ptr<WaitState>& state);

void afterRead(const std::shared_ptr<WaitState>& state) {
    // An unset reached never succeeds, so such a wait ends only when its tries run out.
    if (state->wait.reached && state->wait.reached()) {
        state->done(true);
    } else if (state->tries >= state->wait.maxTries) {
        state->done(false);
    } else {
        tryOnce(state);
    }
}

void readOnce(const std::shared_ptr<WaitState>& state) {
    state->step.exchange(state->wait.read, [state](const ExchangeResult& result) {
        if (state->wait.show) {
            state->wait.show(result);
        }
        ++state->tries;
        if (state->wait.counted) {
            state->wait.counted(state->tries);
        }
        if (state->wait.pauseAfterMs > 0) {
            state->step.pause(state->wait.pauseAfterMs, [state] { afterRead(state); });
        } else {
            afterRead(state);
        }
    });
}

void tryOnce(const std::shared_ptr<WaitState>& state) {
    if (state->wait.pauseBeforeMs > 0) {
        state->step.pause(state->wait.pauseBeforeMs, [state] { readOnce(state); });
    } else {
        readOnce(state);
    }
}

} // namespace

void waitForSignal(SequenceRunner::Step& step, SignalWait wait, std::function<void(bool)> done) {
    auto state = std::make_shared<WaitState>(WaitState{step, std::move(wait), std::move(done)});
    tryOnce(state);
}
