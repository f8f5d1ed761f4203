#pragma once

class QWidget;

// Where each window was and how large, by its object name, in the per-user settings store, so
// a window opens where the technician last left it.
namespace window_places {

// Puts the window back where it was; false when nothing is stored for it or the stored place
// lies on no screen any more.
bool restore(QWidget* window);
void save(const QWidget* window);

} // namespace window_places
