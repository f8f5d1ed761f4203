#pragma once

#include <functional>

class PanelPage;
class QGroupBox;
class QVBoxLayout;
class QWidget;

// The panel window's column, top to bottom: the bar the floors above put on every panel, the
// scrolling page the panel lays its controls on, the command dock (rows of commands that stay in
// view however tall the readings grow) and the foot. The page, the dock and the foot are made on
// first use; a panel that lays itself out otherwise gets none of them.
class PanelColumn {
public:
    // `makeFoot` makes the foot when the page is made.
    PanelColumn(QWidget& window, std::function<QWidget*()> makeFoot);

    // The layout of the scrolling page.
    QVBoxLayout* pageLayout();
    // The layout of the command dock, under the page.
    QVBoxLayout* commandDock();
    // Puts `bar` above everything in the window's layout, whichever the panel gave it.
    void putOnTop(QWidget* bar);
    // At opening: a debug frame the panel put straight on its page goes to the dock, with the
    // channel buttons beside it; the dock keeps the height of all its commands up to a share of
    // the screen.
    void settle(QGroupBox* debugFrame, QGroupBox* channels);
    QWidget* foot() const { return m_foot; }

private:
    QWidget& m_window;
    std::function<QWidget*()> m_makeFoot;
    PanelPage* m_page = nullptr;
    PanelPage* m_dock = nullptr;
    QWidget* m_foot = nullptr;
};
