#pragma once

#include <cstdint>
#include <utility>

#include "link/exchange.h"
#include "link/modbus_frame.h"

// Requests of the standard shapes, waiting for their complete reply and discarding whatever
// input was waiting before they are sent.

// A read (function 3) of `count` registers, awaiting its 5 + 2 × count bytes.
inline ExchangeRequest registerRead(std::uint8_t address, std::uint16_t start, std::uint16_t count,
                                    int timeoutMs) {
    return {.frame = modbus::readRegisters(address, start, count),
            .awaited = 5 + 2 * count,
            .timeoutMs = timeoutMs};
}

// A write (function 5, 6, 15 or 16) that the module answers with its 8-byte echo.
inline ExchangeRequest echoedWrite(QByteArray frame, int timeoutMs) {
    return {.frame = std::move(frame), .awaited = 8, .timeoutMs = timeoutMs};
}
