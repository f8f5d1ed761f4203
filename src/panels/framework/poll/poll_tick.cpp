/*
 * Runs a poll tick's read blocks one at a time, each step continuing from the previous step's
 * callback: runBlock skips or pauses, sendBlock builds and submits the register read, and
 * handleBlock keeps the data, reports to the view and moves to the next index. Past the last block
 * the held requests are served, then the view and done learn that the tick has ended. m_data keeps
 * each block's last sound bytes across ticks, so a block whose reply fails can still show what was
 * last read.
 */
#include "panels/framework/poll/poll_tick.h"

#include <utility>

#include "link/clock.h"
#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/window/panel_texts.h"

PollTick::PollTick(const std::vector<ReadBlock>& blocks, Exchange* exchange, Clock* clock,
                   HeldRequests* held, TickView& view, QObject* owner)
    : m_blocks(blocks), m_exchange(exchange), m_clock(clock), m_held(held), m_view(view),
      m_owner(owner) {}

void PollTick::run(std::uint8_t address, std::function<void()> done) {
    m_address = address;
    m_blockFailed = false;
    // resize keeps the data of earlier ticks; only a changed block count adds empty entries.
    m_data.resize(m_blocks.size());
    m_view.tickStarts();
    runBlock(0, std::move(done));
}

void PollTick::runBlock(std::size_t index, std::function<void()> done) {
    // Reached after the last block and also from an EndTick failure, which jumps here with the
    // block count.
    if (index >= m_blocks.size()) {
        m_held->serve([this, done = std::move(done)] {
            m_view.tickEnds();
            done();
        });
        return;
    }
    const ReadBlock& block = m_blocks[index];
    // A block without a selector always runs.
    if (block.when && !block.when()) {
        m_view.blockSkipped(index);
        runBlock(index + 1, std::move(done));
        return;
    }
    // The selector has already been asked; the pause delays only the send.
    if (block.pauseBeforeMs > 0) {
        m_clock->after(
            block.pauseBeforeMs, m_owner,
            [this, index, done = std::move(done)]() mutable { sendBlock(index, std::move(done)); });
        return;
    }
    sendBlock(index, std::move(done));
}

void PollTick::sendBlock(std::size_t index, std::function<void()> done) {
    const ReadBlock& block = m_blocks[index];
    m_view.blockSending(block);
    ExchangeRequest request;
    request.frame = modbus::readRegisters(
        m_address, block.startFrom ? block.startFrom() : block.start, block.count);
    request.awaited = block.awaitedBytes();
    request.timeoutMs = block.timeoutMs;
    request.test = block.test;
    request.passing = block.acceptFrom;
    request.source = panel_text::kPollSource;
    m_exchange->submit(request, m_owner,
                       [this, index, frame = request.frame,
                        done = std::move(done)](const ExchangeResult& result) mutable {
                           handleBlock(index, frame, result, std::move(done));
                       });
}

void PollTick::handleBlock(std::size_t index, const QByteArray& frame, const ExchangeResult& result,
                           std::function<void()> done) {
    const ReadBlock& block = m_blocks[index];
    // Data is refreshed when the reply is sound for at least passingBytes, even if it is not
    // accepted; otherwise the previous bytes stay.
    if (soundAtLeast(frame, result.reply, block.passingBytes())) {
        m_data[index] = readReplyData(result.reply, block.count);
    }
    const bool accepted = result.verdict == Verdict::Accepted;
    m_blockFailed = m_blockFailed || !accepted;
    if (accepted) {
        // An accepted block shows all its fields, unless decodeWhen is set and returns false, in
        // which case only the sticky ones are shown.
        m_view.showFields(block, m_data[index], block.decodeWhen && !block.decodeWhen());
    } else if (!m_data[index].isEmpty()) {
        // A failed block that has data, new or from an earlier tick, still refreshes its sticky
        // fields.
        m_view.showFields(block, m_data[index], true);
    }
    m_view.blockEnded({block, static_cast<int>(index), result.reply, accepted, m_data[index]},
                      result);
    // Under EndTick a failure skips the remaining blocks, but the held requests are still served
    // and the tick ends through the usual path.
    if (!accepted && block.onFail == OnFail::EndTick) {
        runBlock(m_blocks.size(), std::move(done));
        return;
    }
    if (block.serveHeldAfter) {
        m_held->serve([this, index, done = std::move(done)]() mutable {
            runBlock(index + 1, std::move(done));
        });
        return;
    }
    runBlock(index + 1, std::move(done));
}
