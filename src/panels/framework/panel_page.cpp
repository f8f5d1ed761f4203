#include "panels/framework/panel_page.h"

#include <QEvent>
#include <QVBoxLayout>

PanelPage::PanelPage(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("PanelPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PanelPageContent"));
    m_layout = new QVBoxLayout(content);
    setWidget(content);
}

QSize PanelPage::sizeHint() const {
    // QScrollArea caps its hint at a few dozen lines of text; a panel wants all of its page.
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
}

bool PanelPage::event(QEvent* event) {
    // Every caption a poll changes (counters, the clock) asks the layouts above it to be
    // redone, and QScrollArea would then reset its scroll bars, which repaints them. Only a
    // page whose size hints changed needs its scroll bars fitted again.
    if (event->type() == QEvent::LayoutRequest) {
        const QSize hint = widget()->sizeHint();
        const QSize minimum = widget()->minimumSizeHint();
        if (hint == m_laidOutHint && minimum == m_laidOutMinimum) {
            return true;
        }
        m_laidOutHint = hint;
        m_laidOutMinimum = minimum;
    }
    return QScrollArea::event(event);
}
