/*
 * Builds the parts both resistance panels share for their channel values: a read block, the echo
 * shown before each tick, and the frame of value boxes. channelBlock asks for two registers per
 * channel, starting at register 0. When a reply is accepted, each channel's 32-bit value goes
 * through the caller's ChannelText into its box, and the reply is echoed. When a reply is not
 * accepted, Laberr_type gets "1". echoChannelRead builds the same request frame, so the echo
 * matches what the block asks for.
 */
#include "panels/resistance/resistance_channels.h"

#include <QGroupBox>

#include "link/modbus_frame.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/resistance/resistance_texts.h"
#include "panels/temperature/read_echo.h"
#include "panels/temperature/temperature_texts.h"

namespace resistance {

ReadBlock channelBlock(PanelWindow& panel, int channels, int replyBytes, ChannelText text) {
    const auto valueBox = [](int channel) { return widgets::valueBox(channel); };
    ReadBlock block;
    block.start = 0x0000;
    // Two 16-bit registers per 32-bit channel, so 16 channels give a count of 32.
    block.count = static_cast<std::uint16_t>(2 * channels);
    block.timeoutMs = 1000;
    block.onFail = OnFail::Continue;
    block.failText = resistance_text::kChannelsFailed;
    for (int channel = 1; channel <= channels; ++channel) {
        block.shows.push_back({valueBox(channel), Quantity::Resistance});
    }
    PanelWindow* p = &panel;
    block.onAccepted = [p, channels, replyBytes, text, valueBox](const BlockReply& r) {
        for (int channel = 1; channel <= channels; ++channel) {
            // Channel n starts at 2n-1 in decodeRegister's counting: channel 1 at 1, channel 3 at
            // 5. Each pair is taken as one unsigned 32-bit value.
            const auto value = decodeRegister(r.data, 2 * channel - 1, RegisterForm::Unsigned32);
            p->setTextOf(valueBox(channel), text(static_cast<std::uint32_t>(value->magnitude)));
        }
        p->echo()->append(temperature_text::kReplyCaption + read_echo::reply(r.reply, replyBytes));
    };
    block.onReply = [p](const BlockReply& r) {
        if (!r.accepted) {
            // Only a reply that was not accepted marks the error type; accepted replies leave it
            // alone.
            p->setTextOf(QStringLiteral("Laberr_type"), QStringLiteral("1"));
        }
    };
    return block;
}

void echoChannelRead(PanelWindow& panel, int channels) {
    panel.echo()->setText(read_echo::request(
        resistance_text::kReadResistanceEcho,
        modbus::readRegisters(panel.address(), 0x0000, static_cast<std::uint16_t>(2 * channels))));
}

QGroupBox* channelFrame(PanelWindow& panel, int channels) {
    std::vector<widgets::LabelledBox> boxes;
    for (int channel = 1; channel <= channels; ++channel) {
        boxes.push_back(
            {widgets::valueBox(channel), resistance_text::kChannelLabel.arg(channel), QString()});
    }
    return widgets::boxGrid(&panel, QStringLiteral("Frame4"), QString(), boxes, channels / 2);
}

} // namespace resistance
