#pragma once

#include <QString>

// A text that came from a module (a model code, a box filled from its reply) made safe to show,
// store and print: every control or formatting character is written out as "\x07" or
// "\u{200E}", so a terminal, a CSV file or a window never acts on it.
QString printableText(const QString& text);
