/*
 * Finds the label that captions a box, or the unit label just after it, by looking at where the
 * box sits in its parent's layout. `placeIn` walks the layout tree depth first to the item holding
 * the box; `labelBeside` then takes the neighbouring item, by column on the same row in a grid or
 * by index in any other layout. A buddy link is checked before position when the caption is
 * wanted.
 */
#include "panels/framework/poll/box_caption.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace box_caption {

namespace {

struct Place {
    QLayout* layout = nullptr;
    int index = -1;
};

// The index returned is within the innermost layout that holds the box; a null layout gives an
// empty Place.
Place placeIn(QLayout* layout, const QWidget* box) {
    if (!layout) {
        return {};
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == box) {
            return {layout, i};
        }
        if (const Place inner = placeIn(item->layout(), box); inner.layout) {
            return inner;
        }
    }
    return {};
}

Place placeOf(const QWidget* box) {
    const QWidget* parent = box ? box->parentWidget() : nullptr;
    // Only the parent widget's layout is searched; a box with no parent, or a parent with no
    // layout, has no place and so no neighbour.
    return parent ? placeIn(parent->layout(), box) : Place{};
}

// The label `step` places after (1) or before (-1) the box in its layout.
const QLabel* labelBeside(const QWidget* box, int step) {
    const Place place = placeOf(box);
    QLayoutItem* neighbour = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(place.index, &row, &column, &rowSpan, &columnSpan);
        // Example: a box in column 1 spanning 2 columns looks at column 3 for step 1 and column 0
        // for step -1, on its own row only.
        const int beside = step > 0 ? column + columnSpan : column - 1;
        if (beside >= 0 && beside < grid->columnCount()) {
            neighbour = grid->itemAtPosition(row, beside);
        }
    } else if (place.layout) {
        const int beside = place.index + step;
        if (beside >= 0 && beside < place.layout->count()) {
            neighbour = place.layout->itemAt(beside);
        }
    }
    // A neighbour that is empty, a nested layout or a widget other than a label gives nullptr.
    return neighbour ? qobject_cast<QLabel*>(neighbour->widget()) : nullptr;
}

} // namespace

QString bare(QString text) {
    text = text.trimmed();
    // Both the ASCII and the full-width colon are dropped, but only when adjacent: "Gain::"
    // becomes "Gain", while "Gain: :" only loses its last colon.
    while (text.endsWith(u':') || text.endsWith(u'：')) {
        text.chop(1);
    }
    return text.trimmed();
}

const QLabel* captionLabel(const QWidget* box) {
    if (!box) {
        return nullptr;
    }
    // The first label in the whole window that has this box as buddy wins; the layout neighbour is
    // only the fallback.
    for (const QLabel* label : box->window()->findChildren<QLabel*>()) {
        if (label->buddy() == box) {
            return label;
        }
    }
    return labelBeside(box, -1);
}

QString captionOf(const QWidget* box) {
    const QLabel* label = captionLabel(box);
    return label ? bare(label->text()) : QString();
}

QString labelAfter(const QWidget* box) {
    const QLabel* label = labelBeside(box, 1);
    const QString text = label ? label->text().trimmed() : QString();
    // A label ending in a colon captions the next box; it is no unit of this one.
    return bare(text) == text ? text : QString();
}

} // namespace box_caption
