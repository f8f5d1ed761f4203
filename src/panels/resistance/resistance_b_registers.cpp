/*
 * Builds the single-register read and write descriptions, and the write runner that reports its
 * result in a label. The compensation, range-code and switch frames use all three. runStatusWrite
 * hands its command to commands::run, and the verdict comes back through the callback.
 */
#include "panels/resistance/resistance_b_registers.h"

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/window/panel_window.h"

namespace resistance {

// A one-register read with a 500 ms timeout that lets the tick continue on failure. Because it is
// silent and has an empty success counter, only the block's own onReply shows anything.
ReadBlock quietRead(std::uint16_t reg) {
    ReadBlock b;
    b.start = reg;
    b.count = 1;
    b.timeoutMs = 500;
    b.clearEchoBefore = true;
    b.onFail = OnFail::Continue;
    b.silent = true;
    b.successCounter.clear();
    return b;
}

WriteCommand registerWrite(const QString& button, std::uint16_t reg, CommandValue value,
                           int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.reg = reg;
    c.values = {std::move(value)};
    c.timeoutMs = timeoutMs;
    // The reply must match the expected length exactly to count.
    c.test = LengthTest::Exactly;
    return c;
}

void runStatusWrite(PanelWindow& panel, const WriteCommand& command, const QString& label,
                    const QString& ok, const QString& failed,
                    std::function<void(bool accepted)> after) {
    // The label and texts are copied into the callback, so it does not depend on the caller's
    // references when the verdict comes back.
    PanelWindow* p = &panel;
    commands::run(panel, command,
                  [p, label, ok, failed, after = std::move(after)](const ExchangeResult& r) {
                      const bool accepted = r.verdict == Verdict::Accepted;
                      p->setTextOf(label, accepted ? ok : failed);
                      // `after` is optional and gets the same accepted flag that chose the label
                      // text.
                      if (after) {
                          after(accepted);
                      }
                  });
}

} // namespace resistance
