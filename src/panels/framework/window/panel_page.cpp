#include "panels/framework/window/panel_page.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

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
    const QWidget* content = widget();
    QSize hint = content->sizeHint();
    if (content->hasHeightForWidth()) {
        // Value grids that wrap ask for all their columns in one band: take the screen's width
        // (less a vertical scroll bar, should the page still be too tall) and the height the
        // grids need at that width.
        if (const QScreen* shown = screen()) {
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            hint.setWidth(std::min(hint.width(), shown->availableGeometry().width() - bar - frame));
        }
        hint.setHeight(content->heightForWidth(hint.width()));
    }
    return hint + QSize(frame, frame);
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
