#pragma once

#include <QString>

// The input boxes and refusals of the analog output panel's typed commands.
namespace analog_out {

// An OK / Cancel input box that offers `*value`; false when the technician cancels it.
bool askFor(const QString& text, const QString& title, QString* value);
// A typed value that cannot be sent: `text` under the input-error title.
void refuse(const QString& text);

} // namespace analog_out
