/*
 * Implements the range write, the energy clear and the model-code tail write. Both range entry
 * points go through sendRanges, which checks both boxes, stores the ranges in AppState before
 * sending, pauses the poll and passes the result to a callback of each entry point. A
 * rangesChanged notice is sent only for the bank the list reads. The energy clear is built as a
 * WriteCommand and run through commands::run. The code-tail write packs four Latin-1 characters
 * into two big-endian words and updates AppState after an accepted eight-byte reply.
 */
#include "panels/framework/commands/module_writes.h"

#include <functional>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/app_state.h"
#include "workbench/module_notices.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"
#include "workbench/workbench.h"

using namespace shared_text;

namespace module_writes {

namespace {

// The process-wide ranges are signed 16-bit, as the scan reads them back from the module.
const QString kRangeNotWhole = QStringLiteral("量程值须为0到32767之间的整数！");

// The ranges are read back as signed 16-bit, so 32767 is the largest range accepted.
constexpr qint64 kLargestRange = 32767;
// A leading number of 65536 or more selects the too-large message; any other refused text gets the
// not-whole message.
constexpr qint64 kFrameLimit = 65536;
// The range registers sit at base + 3 and base + 4: 0x0053/0x0054, or 0x00F3/0x00F4 in the upper
// bank.
constexpr std::uint16_t kRangeOffset = 3;
constexpr std::uint16_t kCodeTailOffset = 6;
// A function 16 acknowledgement is eight bytes.
constexpr int kWriteReplyLength = 8;
constexpr int kRangeTimeoutMs = 200;
constexpr int kStatusRangeTimeoutMs = 1000;
constexpr int kCodeTimeoutMs = 500;

// UpperBank is read on every call, so a later bank change is followed.
std::uint16_t bankBase(const PanelWindow& panel) {
    return panel.bench().state->UpperBank ? 0x00F0 : 0x0050;
}

// The module confirmed characters 3 to 6 of its code: the list row and the selection follow, as
// they do after a rename from the options dialog. A code of another length was not read from
// these registers, so it is left as it is.
void tellCodeTailWritten(PanelWindow& panel, const QString& tail) {
    constexpr int kListedCodeLength = 6;
    AppState& state = *panel.bench().state;
    // Only the listed module with this panel's address, compared as decimal text, is updated.
    if (state.CurrentModel.size() != kListedCodeLength ||
        state.CurrentAddress != QString::number(panel.address())) {
        return;
    }
    // Characters 3 to 6 are replaced: "AB1234" with tail "5678" becomes "AB" + "5678" = "AB5678".
    state.CurrentModel = state.CurrentModel.left(kListedCodeLength - tail.size()) + tail;
    if (ModuleNotices* notices = panel.bench().notices) {
        emit notices->modelChanged(panel.address(), state.CurrentModel);
    }
}

// The range typed in `box`, or nothing after telling the user why it cannot be sent.
std::optional<std::int16_t> typedRange(const PanelWindow& panel, const QString& box) {
    const QString text = panel.textOf(box);
    if (const auto value = numfmt::parseInteger(text, 0, kLargestRange)) {
        return static_cast<std::int16_t>(*value);
    }
    // For example "70000" gets the too-large message, while "40000" or "-1" gets the not-whole
    // one.
    const bool tooLarge = numfmt::leadingNumber(text) >= kFrameLimit;
    Prompter::instance().inform(tooLarge ? kRangeTooLarge : kRangeNotWhole, kFailureTitle,
                                Prompter::Icon::Critical);
    return std::nullopt;
}

} // namespace

namespace {

// Checks the two typed ranges, takes them as the process-wide ranges (as panels opened later
// show them) and writes them with the poll paused; `told` reports the outcome.
void sendRanges(PanelWindow& panel, RangeBank bank, const QString& voltageBox,
                const QString& currentBox, int timeoutMs, LengthTest test,
                std::function<void(const ExchangeResult&)> told) {
    // Voltage is checked first; if it is refused, current is not checked, so at most one message
    // appears.
    const auto voltage = typedRange(panel, voltageBox);
    if (!voltage) {
        return;
    }
    const auto current = typedRange(panel, currentBox);
    if (!current) {
        return;
    }
    // AppState takes the ranges before the exchange and keeps them even if the write then fails.
    AppState& state = *panel.bench().state;
    state.VoltageRange = *voltage;
    state.CurrentRange = *current;

    // Fixed always uses the lower bank at 0x0050, whatever UpperBank says.
    const std::uint16_t base = bank == RangeBank::FollowBank ? bankBase(panel) : 0x0050;
    // Only the bank the scan reads is what the module list shows.
    const bool listed = base == bankBase(panel);
    ExchangeRequest request;
    request.frame = modbus::writeRegisters(
        panel.address(), base + kRangeOffset,
        {static_cast<std::uint16_t>(*voltage), static_cast<std::uint16_t>(*current)});
    request.awaited = kWriteReplyLength;
    request.timeoutMs = timeoutMs;
    request.test = test;
    panel.suspendPolling();
    panel.submit(request, [panel = &panel, listed, voltage = *voltage, current = *current,
                           told = std::move(told)](const ExchangeResult& result) {
        panel->resumePolling();
        // Sent only for an accepted write to the listed bank.
        if (ModuleNotices* notices = panel->bench().notices;
            notices && listed && result.verdict == Verdict::Accepted) {
            emit notices->rangesChanged(panel->address(), voltage, current);
        }
        told(result);
    });
}

} // namespace

void writeRanges(PanelWindow& panel, RangeBank bank, const QString& voltageBox,
                 const QString& currentBox, RangeEcho echo) {
    // Allows 200 ms, and a reply of at least eight bytes passes.
    sendRanges(panel, bank, voltageBox, currentBox, kRangeTimeoutMs, LengthTest::AtLeast,
               [panel = &panel, echo](const ExchangeResult& result) {
                   if (result.verdict != Verdict::Accepted) {
                       Prompter::instance().inform(kModuleNotConfigured, kFailureTitle,
                                                   Prompter::Icon::Critical);
                       return;
                   }
                   Prompter::instance().inform(kModuleConfigured, kSuccessTitle);
                   if (EchoBox* box = panel->echo(); box && echo == RangeEcho::AppendReply) {
                       // Only the first eight reply bytes are dumped, each after a blank.
                       box->append(dumpText(result.reply, kWriteReplyLength, ByteSpacing::Before));
                   }
               });
}

void writeRangesShowingIn(PanelWindow& panel, const QString& statusLabel, const QString& voltageBox,
                          const QString& currentBox) {
    // Always writes 0x0053, allows 1000 ms, and passes only a reply of exactly eight bytes.
    sendRanges(panel, RangeBank::Fixed, voltageBox, currentBox, kStatusRangeTimeoutMs,
               LengthTest::Exactly, [panel = &panel, statusLabel](const ExchangeResult& result) {
                   const bool written = result.verdict == Verdict::Accepted;
                   panel->setTextOf(statusLabel,
                                    written ? panel_text::kWritten : panel_text::kNotWritten);
                   if (EchoBox* box = panel->echo()) {
                       // The whole reply is shown, even a partial one, replacing the box text.
                       box->setText(dumpText(result.reply, static_cast<int>(result.reply.size()),
                                             ByteSpacing::After));
                   }
                   // The port is reopened whatever the verdict.
                   panel->bench().link->ensureOpen();
               });
}

WriteCommand energyClearCommand(const EnergyClear& clear) {
    WriteCommand c;
    // Any function other than 6 is written with function 16.
    c.layout = clear.function == modbus::kWriteRegister ? FrameLayout::WriteRegister
                                                        : FrameLayout::WriteRegisters;
    c.reg = clear.reg;
    // Function 6 writes a single zero; function 16 writes `registers` zeros starting at reg.
    c.values.assign(c.layout == FrameLayout::WriteRegister ? 1 : clear.registers,
                    CommandValue::fixed(0));
    c.awaited = clear.awaited;
    c.timeoutMs = clear.timeoutMs;
    c.confirm = clear.confirm;
    // The dump replaces the box by default. An echo text switches to an address lead with the dump
    // appended after it.
    c.dump = {clear.shown, clear.spacing, DumpPlacement::Replace, clear.countMode, {}};
    if (!clear.echoText.isEmpty()) {
        c.lead = EchoLead::Address;
        c.echoText = clear.echoText;
        c.dump.placement = DumpPlacement::Append;
    } else {
        // Without an echo text, an accepted empty reply is still passed to the dump.
        c.showEmptyReply = true;
    }
    // In message mode a reply of at least `awaited` bytes passes, and a failure is reported by the
    // message alone.
    if (clear.messages) {
        c.successText = command_text::kEnergyCleared;
        c.failureText = command_text::kEnergyNotCleared;
        c.test = LengthTest::AtLeast;
        c.failedReply = QString(); // a short reply is reported by the message alone
    }
    // The poll is always paused and the port always reopened, whatever the module.
    c.pausePoll = true;
    c.reopenPort = true;
    return c;
}

void clearEnergy(PanelWindow& panel, const EnergyClear& clear) {
    // run's result is dropped: a cancelled confirmation simply sends nothing.
    commands::run(panel, energyClearCommand(clear));
}

void writeModelCodeTail(PanelWindow& panel, const QString& modelCode) {
    const QByteArray tail = modelCode.right(4).toLatin1();
    // A code shorter than four characters is ignored silently.
    if (tail.size() != 4) {
        return;
    }
    // Each pair of characters becomes one big-endian word: "1234" gives 0x3132 and 0x3334.
    const auto word = [&tail](int i) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(tail.at(2 * i)) << 8 |
                                          static_cast<std::uint8_t>(tail.at(2 * i + 1)));
    };
    ExchangeRequest request;
    request.frame = modbus::writeRegisters(panel.address(), bankBase(panel) + kCodeTailOffset,
                                           {word(0), word(1)});
    request.awaited = kWriteReplyLength;
    request.timeoutMs = kCodeTimeoutMs;
    // The request passes on any non-empty reply, but the code counts as written only when it is
    // accepted and exactly eight bytes long.
    request.test = LengthTest::NotEmpty;
    panel.submit(request, [panel = &panel, tail](const ExchangeResult& result) {
        if (result.verdict == Verdict::Accepted && result.reply.size() == kWriteReplyLength) {
            tellCodeTailWritten(*panel, QString::fromLatin1(tail));
        }
        EchoBox* echo = panel->echo();
        if (!echo) {
            return;
        }
        // The byte count always shows what arrived; the text is replaced only by a complete
        // eight-byte reply.
        echo->setByteCount(static_cast<int>(result.reply.size()));
        if (result.reply.size() == kWriteReplyLength) {
            echo->setText(dumpText(result.reply, kWriteReplyLength, ByteSpacing::Before));
        }
    });
}

} // namespace module_writes
