#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

#include "panels/framework/window/panel_definition.h"

class Clock;
class Exchange;
class HeldRequests;
class QObject;
struct ExchangeResult;

// What the window does at the steps of a poll tick; the tick decides what happens when.
class TickView {
public:
    virtual ~TickView() = default;
    // Before the first block (the panel's own preparations, the echo cleared).
    virtual void tickStarts() = 0;
    // The block's selector left it out of this tick.
    virtual void blockSkipped(std::size_t index) = 0;
    // Right before the block's read goes out.
    virtual void blockSending(const ReadBlock& block) = 0;
    // The fields of the block to show from its data: all of them, or only the sticky ones.
    virtual void showFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly) = 0;
    // The block's exchange has ended and its fields are shown.
    virtual void blockEnded(const BlockReply& reply, const ExchangeResult& result) = 0;
    // After the reads and the requests held for them.
    virtual void tickEnds() = 0;
};

// The read blocks of one poll tick, one after the other on the link's exchange: each one's
// selector and pause, its read with its length test (and the shorter reply a block accepts),
// the data it refreshes, which fields an accepted or failed reply shows, its failure policy, and
// the held requests served after a block that asks for it and after the reads. The window shows
// what each block brought through its TickView; the tick knows no window.
class PollTick {
public:
    // `blocks` and `held` outlive the tick; `owner` owns its exchanges and pauses: nothing calls
    // back once it is gone or its requests are dropped.
    PollTick(const std::vector<ReadBlock>& blocks, Exchange* exchange, Clock* clock,
             HeldRequests* held, TickView& view, QObject* owner);

    // Runs one tick addressed to `address`; `done` once it has ended.
    void run(std::uint8_t address, std::function<void()> done);
    // A block of the tick last run (or running) was not accepted.
    bool blockFailed() const { return m_blockFailed; }

private:
    void runBlock(std::size_t index, std::function<void()> done);
    void sendBlock(std::size_t index, std::function<void()> done);
    void handleBlock(std::size_t index, const QByteArray& frame, const ExchangeResult& result,
                     std::function<void()> done);

    const std::vector<ReadBlock>& m_blocks;
    Exchange* m_exchange;
    Clock* m_clock;
    HeldRequests* m_held;
    TickView& m_view;
    QObject* m_owner;
    std::uint8_t m_address = 0;
    bool m_blockFailed = false;
    std::vector<QByteArray> m_data; // per block, the data bytes last refreshed
};
