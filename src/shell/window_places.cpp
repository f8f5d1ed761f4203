/*
 * Stores each named window's geometry under "Windows/" plus its object name in the default
 * QSettings, and puts it back when asked.
 */
#include "shell/window_places.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace window_places {

namespace {

QString keyOf(const QWidget* window) {
    return QStringLiteral("Windows/") + window->objectName();
}

bool onSomeScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(frame)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool restore(QWidget* window) {
    // Windows without an object name would all share one key, so they are neither saved nor
    // restored.
    if (window->objectName().isEmpty()) {
        return false;
    }
    const QByteArray stored = QSettings().value(keyOf(window)).toByteArray();
    if (stored.isEmpty() || !window->restoreGeometry(stored)) {
        return false;
    }
    // restoreGeometry has already moved the window when this returns false for a place off every
    // screen.
    return onSomeScreen(window->frameGeometry());
}

void save(const QWidget* window) {
    if (window->objectName().isEmpty()) {
        return;
    }
    // A write rewrites the store and waits for the disk; most windows close where they opened.
    QSettings settings;
    const QByteArray place = window->saveGeometry();
    if (settings.value(keyOf(window)).toByteArray() != place) {
        settings.setValue(keyOf(window), place);
    }
}

} // namespace window_places
