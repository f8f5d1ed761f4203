#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling page a panel lays its controls on. It asks for the whole page as its size, so a
// panel opens at full size where the screen allows it; on a smaller screen the window is cut to
// the screen and the page scrolls instead of losing its lower or right edge.
class PanelPage : public QScrollArea {
    Q_OBJECT
public:
    explicit PanelPage(QWidget* parent);

    // The layout the panel fills.
    QVBoxLayout* pageLayout() const { return m_layout; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QSize m_laidOutHint; // the page's size hints when the scroll bars were last fitted
    QSize m_laidOutMinimum;
};
