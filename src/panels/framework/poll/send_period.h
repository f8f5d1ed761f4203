#pragma once

#include <QString>
#include <optional>

// The poll interval a typed send period asks for: the number rounded to whole milliseconds,
// halves to even. 0 stops the poll. Values outside 0..65535 are refused (nullopt).
std::optional<int> sendPeriodMs(double typed);

inline constexpr int kUntickedSendPeriodMs = 100;

// A send period as typed into its box ("350ms" asks for 350): the interval, or why it is refused.
// A text without a number is refused rather than taken as 0, which would stop the poll while the
// panel still says it reads.
struct TypedSendPeriod {
    enum class Refusal { None, NotANumber, OutOfRange };
    int ms = 0;
    Refusal refusal = Refusal::None;
};
TypedSendPeriod typedSendPeriod(const QString& typed);
