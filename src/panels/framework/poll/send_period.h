#pragma once

#include <optional>

// The poll interval a typed send period asks for: the number rounded to whole milliseconds,
// halves to even. 0 stops the poll. Values outside 0..65535 are refused (nullopt).
std::optional<int> sendPeriodMs(double typed);

inline constexpr int kUntickedSendPeriodMs = 100;
