#include "panels/framework/window/panel_column.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "panels/framework/window/panel_page.h"

namespace {

// The readings give way first: the command dock keeps the height of all its commands, up to a
// share of the screen that leaves the readings room.
void keepCommandDockWhole(PanelPage* dock) {
    const int whole = dock->widget()->sizeHint().height() + 2 * dock->frameWidth();
    const QScreen* shown = dock->screen();
    const int share = shown ? shown->availableGeometry().height() * 3 / 5 : whole;
    dock->setMinimumHeight(std::min(whole, share));
}

} // namespace

PanelColumn::PanelColumn(QWidget& window, std::function<QWidget*()> makeFoot)
    : m_window(window), m_makeFoot(std::move(makeFoot)) {}

QVBoxLayout* PanelColumn::pageLayout() {
    if (!m_page) {
        auto* column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        m_page = new PanelPage(&m_window);
        column->addWidget(m_page);
        m_foot = m_makeFoot();
        column->addWidget(m_foot);
    }
    return m_page->pageLayout();
}

QVBoxLayout* PanelColumn::commandDock() {
    if (!m_dock) {
        pageLayout();
        // A page of its own: on a screen narrower than the commands they scroll sideways
        // rather than widen the window past the screen.
        m_dock = new PanelPage(&m_window);
        m_dock->setObjectName(QStringLiteral("CommandDock"));
        m_dock->pageLayout()->setContentsMargins(0, 0, 0, 0);
        auto* column = qobject_cast<QVBoxLayout*>(m_window.layout());
        column->insertWidget(column->indexOf(m_page) + 1, m_dock);
        column->setStretchFactor(m_page, 1);
    }
    return m_dock->pageLayout();
}

void PanelColumn::putOnTop(QWidget* bar) {
    if (auto* column = qobject_cast<QBoxLayout*>(m_window.layout())) {
        column->insertWidget(0, bar);
    }
}

void PanelColumn::settle(QGroupBox* debugFrame, QGroupBox* channels) {
    // The commands stay in view however tall the readings grow: a debug box the panel put
    // straight on its page goes to the window's foot, with the channel buttons beside it, and
    // where the screen is short the readings scroll instead.
    if (debugFrame && m_page && m_page->pageLayout()->indexOf(debugFrame) >= 0) {
        auto* row = new QHBoxLayout;
        row->addWidget(debugFrame, 1);
        if (channels && !debugFrame->isAncestorOf(channels) && !m_dock) {
            row->addWidget(channels, 0, Qt::AlignTop);
        }
        commandDock()->addLayout(row);
    }
    if (m_dock) {
        keepCommandDockWhole(m_dock);
    }
}
