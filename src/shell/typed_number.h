#pragma once

#include <QString>
#include <optional>

// Numbers typed into boxes. The scan range reads a box the forgiving way ("12abc" is 12, an
// empty box is 0); anything that goes into a frame field is parsed strictly.

// The number the text starts with, after leading blanks: optional sign, then digits. 0 when the
// text does not start with a number. Saturates far beyond any register value.
qint64 leadingNumber(const QString& text);

// The whole text, blanks around it trimmed, as an integer in [min, max]; nothing otherwise.
std::optional<int> strictInteger(const QString& text, int min, int max);
