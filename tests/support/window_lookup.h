#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

// Finding and driving the program's top-level windows by the names the program gives them.

// The visible top-level window named `name`, or nullptr.
template <typename T = QWidget> T* openWindow(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            if (auto* window = qobject_cast<T*>(widget)) {
                return window;
            }
        }
    }
    return nullptr;
}

// Deletes the windows that were closed (they go with deleteLater).
inline void flushClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks the button `name` inside `window`; false when there is no such button.
inline bool clickButton(QWidget* window, const QString& name) {
    auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
    if (!button) {
        return false;
    }
    button->click();
    return true;
}
