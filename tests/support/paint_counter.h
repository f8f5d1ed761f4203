/*
 * Counts paint events for each watched object through an event filter.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <map>

// Counts the paint events of each widget it watches.
class PaintCounter : public QObject {
public:
    void watch(QObject* widget) { widget->installEventFilter(this); }
    int paints(QObject* widget) const {
        const auto it = m_paints.find(widget);
        return it == m_paints.end() ? 0 : it->second;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets every event, paints included, reach the widget as usual; a widget
        // that was never painted reads 0.
        if (event->type() == QEvent::Paint) {
            ++m_paints[watched];
        }
        return false;
    }

private:
    std::map<QObject*, int> m_paints;
};
