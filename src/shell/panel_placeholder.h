#pragma once

#include <QWidget>

// Stands in for a test panel that has not been built yet, under the panel's own caption.
class PanelPlaceholder : public QWidget {
    Q_OBJECT
public:
    PanelPlaceholder(const QString& panel, const QString& title, QWidget* parent = nullptr);
};
