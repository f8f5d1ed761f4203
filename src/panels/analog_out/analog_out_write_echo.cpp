/*
 * Sets the byte count whenever `count` is true, even for a rejected reply, but replaces the echo
 * text with the hex bytes only when the reply is accepted.
 */
#include "panels/analog_out/analog_out_write_echo.h"

#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"

namespace analog_out {

void showWriteReply(EchoBox& echo, const ExchangeResult& result, bool count) {
    if (count) {
        echo.setByteCount(static_cast<int>(result.reply.size()));
    }
    if (result.verdict == Verdict::Accepted) {
        echo.setText(numfmt::hexBytes(result.reply, numfmt::HexSeparator::Before));
    }
}

} // namespace analog_out
