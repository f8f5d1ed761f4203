#pragma once

#include <QString>

// A new control under the system's name for it, by which the code and the tests find it again.
template <typename Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
