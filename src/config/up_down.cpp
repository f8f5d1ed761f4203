/*
 * Stacks two auto-repeating arrow buttons without margins beside a text box. Each click reads the
 * box's leading integer, adds or subtracts one, clamps the result to the range and writes it back
 * as plain decimal text.
 */
#include "config/up_down.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "panels/framework/decoding/number_format.h"

UpDown::UpDown(QLineEdit* buddy, int min, int max, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_min(min), m_max(max) {
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setAutoRepeat(true);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    for (QToolButton* button : {up, down}) {
        button->setFixedSize(18, 12);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::step(int delta) {
    // Text without a leading integer counts as 0: with min 1, max 10 and an empty box, up gives 1.
    // The clamp is done in qint64, so at 10 the up button keeps 10.
    const qint64 value = std::clamp<qint64>(
        numfmt::leadingInteger(m_buddy->text()).value_or(0) + delta, m_min, m_max);
    m_buddy->setText(QString::number(value));
}
