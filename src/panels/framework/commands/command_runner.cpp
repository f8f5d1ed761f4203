/*
 * Turns a WriteCommand into a frame and carries it through one exchange. buildFrame resolves each
 * CommandValue in order and gives up at the first refusal, then picks the Modbus or vendor encoder
 * by layout. run asks the optional confirmation before handing the frame to send. send fills an
 * ExchangeRequest, writes the request echo, pauses the poll when asked and submits. Its completion
 * callback then shows the reply, resumes the poll, reopens the port, tells the outcome and finally
 * calls done, in that order. button wires a click to run with no done callback.
 */
#include "panels/framework/commands/command_runner.h"

#include <QPushButton>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"
#include "workbench/workbench.h"

namespace commands {

namespace {

// The two vendor layouts carry each value in a single byte; the other layouts carry 16-bit words
// or coils.
bool isByteLayout(FrameLayout layout) {
    return layout == FrameLayout::Vendor || layout == FrameLayout::VendorCrcInside;
}

// A vendor frame carries bytes: a value declared wider is refused, never cut to its low byte.
bool fitsLayout(const CommandValue& v, std::uint16_t value, FrameLayout layout) {
    // Only byte layouts check anything here: 0x0100 passes on WriteRegister but is refused on
    // Vendor.
    if (!isByteLayout(layout) || value <= 0xFF) {
        return true;
    }
    // The message always names 0 and 255 as the bounds, not the value's own min and max, which
    // resolveValue has already enforced.
    Prompter::instance().inform(command_text::kOutOfBounds.arg(v.what).arg(0).arg(0xFF),
                                panel_text::kInputTitle, Prompter::Icon::Warning);
    return false;
}

// In Replace and AppendBare the echo is the frame itself in hex plus the suffix; lead, echoText
// and the box are ignored. In None it is composed from the lead column, echoText, the box text and
// the suffix.
QString requestEcho(const PanelWindow& panel, const WriteCommand& c, const QByteArray& frame) {
    switch (c.echoFrame) {
    case WriteCommand::FrameEcho::Replace:
        return numfmt::hexBytes(frame, numfmt::HexSeparator::After) + c.echoSuffix;
    case WriteCommand::FrameEcho::AppendBare: {
        QString text;
        for (char b : frame) {
            text += numfmt::hexNumber(static_cast<std::uint8_t>(b)) + u' ';
        }
        return text + c.echoSuffix;
    }
    case WriteCommand::FrameEcho::None:
        break;
    }
    QString text;
    if (c.lead == EchoLead::Address) {
        text = numfmt::signColumn(panel.address());
    } else if (c.lead == EchoLead::SubFunction && frame.size() > 2) {
        text = numfmt::signColumn(static_cast<std::uint8_t>(frame.at(2)));
    }
    text += c.echoText;
    if (!c.echoFromBox.isEmpty()) {
        const QString typed = panel.textOf(c.echoFromBox);
        // With echoBoxAsNumber only the leading number of the typed text is shown, formatted
        // through signColumn.
        text += c.echoBoxAsNumber ? numfmt::signColumn(numfmt::leadingNumber(typed)) : typed;
    }
    return text + c.echoSuffix;
}

// The order matters. A set failedReply takes over on any non-accepted verdict and ends the
// display. Otherwise the empty-reply text comes next, then the dumpWhen filter, then the dump.
void showReply(PanelWindow& panel, const WriteCommand& c, const ExchangeResult& result) {
    EchoBox* echo = panel.echo();
    if (!echo) {
        return;
    }
    // An engaged optional holding an empty string still counts as set: energyClearCommand uses
    // this so a failed clear leaves the box empty and shows only the byte count.
    if (c.failedReply && result.verdict != Verdict::Accepted) {
        echo->setText(*c.failedReply);
        echo->showCount(static_cast<int>(result.reply.size()), c.dump.countMode);
        return;
    }
    const bool empty = result.reply.isEmpty();
    if (empty && !c.emptyReply.isEmpty()) {
        c.emptyReplaces ? echo->setText(c.emptyReply) : echo->append(c.emptyReply);
    }
    // Unless dumpWhen is AnyReply, a rejected reply is never dumped; CompleteReply still shows how
    // many bytes arrived.
    if (c.dumpWhen != DumpWhen::AnyReply && result.verdict != Verdict::Accepted) {
        if (c.dumpWhen == DumpWhen::CompleteReply) {
            echo->showCount(static_cast<int>(result.reply.size()), c.dump.countMode);
        }
        return;
    }
    // An accepted but empty reply reaches the dump only when showEmptyReply is set.
    if (empty && !c.showEmptyReply) {
        return;
    }
    echo->showReply(result.reply, c.awaited, c.dump);
}

// On failure, failureWarns asks an OK/Cancel warning question whose answer is ignored; otherwise a
// critical message is shown. Both use the command's failureTitle, or the shared title when that is
// empty.
void tellOutcome(const WriteCommand& c, bool ok, const QString& message) {
    const QString failureTitle =
        c.failureTitle.isEmpty() ? shared_text::kFailureTitle : c.failureTitle;
    if (ok) {
        Prompter::instance().inform(message, shared_text::kSuccessTitle);
    } else if (c.failureWarns) {
        Prompter::instance().question(message, failureTitle, Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning);
    } else {
        Prompter::instance().inform(message, failureTitle, Prompter::Icon::Critical);
    }
}

} // namespace

// Values are resolved in list order and the channel after them. The first refusal returns at once,
// so one call shows at most one message.
std::optional<QByteArray> buildFrame(const PanelWindow& panel, const WriteCommand& c) {
    QList<std::uint16_t> words;
    for (const CommandValue& v : c.values) {
        const auto value = resolveValue(panel, v);
        if (!value || !fitsLayout(v, *value, c.layout)) {
            return std::nullopt;
        }
        words << *value;
    }
    std::uint16_t reg = c.reg;
    if (c.channel) {
        const auto channel = resolveValue(panel, *c.channel);
        if (!channel) {
            return std::nullopt;
        }
        // The channel is 1-based: channel 1 writes reg itself and channel 3 writes reg + 2. The
        // sum wraps to 16 bits.
        reg = static_cast<std::uint16_t>(reg + *channel - 1);
    }
    const std::uint8_t address = panel.address();
    switch (c.layout) {
    case FrameLayout::WriteCoil:
        // With no values the coil is written off; any nonzero first value means on.
        return modbus::writeCoil(address, reg, !words.isEmpty() && words.front() != 0);
    case FrameLayout::WriteRegister:
        // value(0) yields 0 when the command has no values.
        return modbus::writeRegister(address, reg, words.value(0));
    case FrameLayout::WriteCoils: {
        QList<bool> coils;
        for (std::uint16_t w : words) {
            coils << (w != 0);
        }
        return modbus::writeCoils(address, reg, coils);
    }
    case FrameLayout::WriteRegisters:
        return modbus::writeRegisters(address, reg, words);
    case FrameLayout::Vendor:
    case FrameLayout::VendorCrcInside: {
        QByteArray body;
        for (std::uint16_t w : words) {
            // Only the low byte is kept; fitsLayout has already refused anything above 0xFF.
            body.append(static_cast<char>(w & 0xFF));
        }
        if (c.layout == FrameLayout::Vendor) {
            return modbus::vendorFrame(address, body);
        }
        // The head holds the address, the vendor function and the first crcAfter body bytes. The
        // remaining body bytes are passed to closedWithTail as the tail.
        QByteArray head;
        head.append(static_cast<char>(address));
        head.append(static_cast<char>(modbus::kVendor));
        head.append(body.left(c.crcAfter));
        return modbus::closedWithTail(head, body.mid(c.crcAfter));
    }
    }
    // Reached only for a layout value outside the enumerators.
    return std::nullopt;
}

// The frame is built before the question, so a refused value never asks it.
bool run(PanelWindow& panel, const WriteCommand& command, Done done) {
    const auto frame = buildFrame(panel, command);
    if (!frame) {
        return false;
    }
    // Any answer other than Ok cancels, and nothing is sent.
    if (!command.confirm.isEmpty() &&
        Prompter::instance().question(command.confirm, command.confirmTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return false;
    }
    send(panel, command, *frame, std::move(done));
    return true;
}

void send(PanelWindow& panel, const WriteCommand& command, const QByteArray& frame, Done done) {
    ExchangeRequest request;
    request.frame = frame;
    request.awaited = command.awaited;
    request.timeoutMs = command.timeoutMs;
    request.test = command.test;
    request.discardFirst = command.discardFirst;

    if (EchoBox* echo = panel.echo()) {
        const QString text = requestEcho(panel, command, frame);
        // AppendBare always appends, even an empty text. The other modes replace the box text only
        // when there is text, so an empty echo keeps what the box already showed.
        if (command.echoFrame == WriteCommand::FrameEcho::AppendBare) {
            echo->append(text);
        } else if (!text.isEmpty()) {
            echo->setText(text);
        }
    }
    // The suspend here pairs with the resume in the callback, so the poll is restored only once
    // the exchange completes.
    if (command.pausePoll) {
        panel.suspendPolling();
    }
    panel.submit(request,
                 [panel = &panel, command, done = std::move(done)](const ExchangeResult& result) {
                     showReply(*panel, command, result);
                     if (command.pausePoll) {
                         panel->resumePolling();
                     }
                     if (command.reopenPort) {
                         panel->bench().link->ensureOpen();
                     }
                     // Only Accepted counts as success; an empty success or failure text means no
                     // message is shown.
                     const bool ok = result.verdict == Verdict::Accepted;
                     const QString& message = ok ? command.successText : command.failureText;
                     if (!message.isEmpty()) {
                         tellOutcome(command, ok, message);
                     }
                     // done runs last, after the reply is shown, the poll resumed, the port
                     // reopened and the message told.
                     if (done) {
                         done(result);
                     }
                 });
}

QPushButton* button(PanelWindow& panel, QWidget* parent, const WriteCommand& command) {
    QPushButton* b = widgets::button(parent, command.button, command.caption);
    // run's return value is dropped. Using the panel as the connection context ends the connection
    // when the panel is destroyed.
    QObject::connect(b, &QPushButton::clicked, &panel,
                     [panel = &panel, command] { run(*panel, command); });
    return b;
}

} // namespace commands
