#pragma once

#include <QString>

class PanelWindow;
class QLineEdit;

// A panel's address box: a valid address typed into it becomes the process-wide
// CurrentAddress and the panel's own, so every later request of every window goes there. The
// box starts empty, as the module's windows show it. Text that is not an address 0 to 255
// shows red, leaves the address as it was and says so on the panel's status line.
QLineEdit* addressBox(PanelWindow* panel, const QString& name);
