/*
 * Shows, under the panel's caption or, with none, its class name, a text naming the panel with a
 * close button below it on the right; the button closes this window.
 */
#include "shell/panel_placeholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kText = QStringLiteral("此型号的测试面板（%1）尚未完成，暂时无法测试。");
const QString kClose = QStringLiteral("关闭");

} // namespace

PanelPlaceholder::PanelPlaceholder(const QString& panel, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PanelPlaceholder"));
    setWindowTitle(title.isEmpty() ? panel : title);
    auto* text = new QLabel(kText.arg(panel), this);
    text->setObjectName(QStringLiteral("PlaceholderText"));
    auto* close = new QPushButton(kClose, this);
    close->setObjectName(QStringLiteral("PlaceholderClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
}
