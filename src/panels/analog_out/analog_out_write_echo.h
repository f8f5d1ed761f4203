#pragma once

#include "link/exchange.h"

class EchoBox;

namespace analog_out {

// What a write leaves in the echo box: the reply's bytes in place of the text when it is
// complete, and with `count` also its length.
void showWriteReply(EchoBox& echo, const ExchangeResult& result, bool count);

} // namespace analog_out
