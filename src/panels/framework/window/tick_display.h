#pragma once

#include <QString>
#include <functional>

#include "panels/framework/poll/poll_readings.h"
#include "panels/framework/poll/poll_tick.h"

class PanelReadings;
class PanelWindow;
struct ExchangeResult;

// What a poll tick shows on its panel, step by step: the echo box cleared where the panel or a
// block asks for it, the fields of a reply in their boxes, an accepted block's particular and
// success counter, a failed block's marks, echo text and error counter, the block's status
// label, the error counter red with the last failure's reason beside it until a read succeeds,
// and at the end the tick counter and the readings of the tick.
class TickDisplay : public TickView {
public:
    // The panel's own steps around the tick, and where the tick's readings go.
    struct Hooks {
        std::function<void()> beforeTick;
        std::function<void()> afterTick;
        std::function<void(const PollReadings&)> polled;
    };

    // `panel` and `readings` outlive the display.
    TickDisplay(PanelWindow& panel, PanelReadings& readings, Hooks hooks);

    void tickStarts() override;
    void blockSkipped(std::size_t index) override;
    void blockSending(const ReadBlock& block) override;
    void showFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly) override;
    void blockEnded(const BlockReply& reply, const ExchangeResult& result) override;
    void tickEnds() override;

private:
    void showPollState(const ReadBlock& block, const ExchangeResult& result);

    PanelWindow& m_panel;
    PanelReadings& m_readings;
    Hooks m_hooks;
};

// Why a read of `block` failed, as the line under the error counter says it: how the exchange
// ended, and for a module that refuses the registers, that the panel is likely not its own.
QString readFailureReason(const ReadBlock& block, const ExchangeResult& result);
