/*
 * Turns a CalCommand into a vendor frame and sends it. run resolves the command byte and the two
 * data bytes from fixed values, the calibration guard pair or the panel's boxes, stopping at the
 * first failure. It then asks the command's confirmation question, if it has one, and hands the
 * bytes to send. send writes the request echo, submits the frame and shows the reply in the same
 * echo box.
 */
#include "panels/framework/commands/calibration_runner.h"

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

CalibrationRunner::CalibrationRunner(PanelWindow* panel) : QObject(panel), m_panel(panel) {}

std::optional<std::uint8_t> CalibrationRunner::resolve(const CalCommand& command,
                                                       const CalByte& byte) const {
    // Each source gives one byte or nothing; nothing means a message has already been shown, so
    // callers only stop.
    switch (byte.source) {
    case CalByte::Source::Fixed:
        return byte.value;
    case CalByte::Source::GuardFirst:
        return calibrationGuard().first;
    case CalByte::Source::GuardSecond:
        return calibrationGuard().second;
    case CalByte::Source::Box: {
        // A typed byte must be a whole number from 0 to 255; text such as 300 gets the warning
        // dialog naming byte.what.
        const auto value = numfmt::parseInteger(m_panel->textOf(byte.box), 0, 255);
        if (!value) {
            Prompter::instance().inform(panel_text::kBadByte.arg(byte.what),
                                        panel_text::kInputTitle, Prompter::Icon::Warning);
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(*value);
    }
    case CalByte::Source::Channel: {
        const QString text = m_panel->textOf(byte.box);
        // A channel beyond the module's sends nothing, as the modules' users know it; the
        // status line says why.
        if (numfmt::leadingNumber(text) > command.channels) {
            m_panel->sayWhyNot(panel_text::kChannelIgnored.arg(text).arg(command.channels));
            return std::nullopt;
        }
        // With command.channels 4, text 6 gets only the status line above, while 0 passes that
        // check and fails this range of 1..4 with the dialog.
        const auto value = numfmt::parseInteger(text, 1, command.channels);
        if (!value) {
            Prompter::instance().inform(panel_text::kBadChannel.arg(command.channels),
                                        panel_text::kInputTitle, Prompter::Icon::Warning);
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(*value);
    }
    }
    // Reached only for a source value outside the cases above.
    return std::nullopt;
}

void CalibrationRunner::run(const CalCommand& command) {
    // The bytes are resolved in frame order and the first failure returns, so one click shows at
    // most one input message.
    const auto commandByte = resolve(command, command.command);
    if (!commandByte) {
        return;
    }
    const auto first = resolve(command, command.first);
    if (!first) {
        return;
    }
    const auto second = resolve(command, command.second);
    if (!second) {
        return;
    }
    // The question comes only once all three bytes are valid; any answer but Ok sends nothing.
    if (!command.confirm.isEmpty() &&
        Prompter::instance().question(command.confirm, command.confirmTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return;
    }
    send(command, *commandByte, *first, *second);
}

void CalibrationRunner::send(const CalCommand& command, std::uint8_t commandByte,
                             std::uint8_t first, std::uint8_t second) {
    ExchangeRequest request;
    request.frame = modbus::vendor(m_panel->address(), command.sub, commandByte, first, second);
    request.awaited = command.awaited;
    request.timeoutMs = command.timeoutMs;
    request.test = LengthTest::NotEmpty;

    EchoBox* echo = m_panel->echo();
    if (echo && (command.lead != EchoLead::None || !command.echoText.isEmpty())) {
        // Every lead other than Address shows the vendor sub code; None gets no column at all.
        const int lead = command.lead == EchoLead::Address ? m_panel->address() : command.sub;
        QString text = (command.lead == EchoLead::None ? QString() : numfmt::signColumn(lead)) +
                       command.echoText;
        if (!command.echoFromBox.isEmpty()) {
            text += m_panel->textOf(command.echoFromBox);
        }
        echo->setText(text);
    }
    // The callback holds a copy of command, so the reply uses this call's awaited count and dump
    // style; an empty reply leaves the request echo as it was.
    m_panel->submit(request, [echo, command](const ExchangeResult& result) {
        if (result.reply.isEmpty() || !echo) {
            return;
        }
        echo->showReply(result.reply, command.awaited, command.dump);
    });
}
