#include "panels/framework/panel_page.h"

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
