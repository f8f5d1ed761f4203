/*
 * Builds the panel window's controls, each named through `named` so a panel can later find it by
 * that name, plus a grid builder for captioned boxes and helpers that read or recolour what a
 * control shows. `boxGrid` fills boxes column by column into bands, and each box's caption label
 * is made its buddy, which is how the caption of a box is found again when readings are taken.
 */
#include "panels/framework/panel_widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace widgets {

namespace {

// Sets the object name and hands back the same widget, so each factory stays one expression.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Example: indexed("Text1", 3) gives "Text1(3)".
QString indexed(const QString& array, int index) {
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = named(new QLineEdit(text, parent), name);
    // A box that fills its own background repaints alone when its text changes; otherwise the
    // frame behind it repaints too, for every box a poll changes.
    edit->setAutoFillBackground(true);
    return edit;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QLabel* tickingLabel(QWidget* parent, const QString& name, const QString& text,
                     const QString& widest) {
    // The label is first given `widest` to measure it, fixed to that size, then given its real
    // text, so later texts no wider than `widest` never change its size.
    QLabel* ticking = label(parent, name, widest);
    ticking->setFixedSize(ticking->sizeHint());
    ticking->setAutoFillBackground(true); // repaints alone, as a box does
    ticking->setText(text);
    return ticking;
}

QLabel* caption(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& title) {
    return named(new QGroupBox(title, parent), name);
}

QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = named(new QComboBox(parent), name);
    // Editable: the automatic check writes the point in use into the list's text.
    box->setEditable(true);
    box->addItems(items);
    return box;
}

QGroupBox* boxGrid(QWidget* parent, const QString& frameName, const QString& title,
                   const std::vector<LabelledBox>& boxes, int rows, int bandColumns) {
    QGroupBox* group = frame(parent, frameName, title);
    auto* grid = new QGridLayout(group);
    // Example: 10 boxes in 4 rows make (10 + 3) / 4 = 3 columns; with bandColumns 2 there are 2
    // columns a band and bands 5 grid rows tall.
    const int columns = (static_cast<int>(boxes.size()) + rows - 1) / rows;
    const int perBand = bandColumns > 0 ? bandColumns : std::max(columns, 1);
    const int bandRows = rows + 1; // a blank row keeps the bands apart
    // A half-line spacer goes on the last row of each band that has another band below it; in the
    // example above only row 1 * 5 - 1 = 4.
    for (int band = 1; band * perBand < columns; ++band) {
        grid->setRowMinimumHeight(band * bandRows - 1, group->fontMetrics().height() / 2);
    }
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        // Each box takes two grid columns, caption then box. In the example, box 9 lands at column
        // 9 / 4 % 2 * 2 = 0, row 9 / 4 / 2 * 5 + 9 % 4 = 6: the second row of the second band.
        const int column = i / rows % perBand * 2;
        const int row = i / rows / perBand * bandRows + i % rows;
        // An empty box name leaves its cell empty but still uses up its position, so the boxes
        // after it keep their places.
        if (boxes[i].box.isEmpty()) {
            continue;
        }
        // Without a label name the caption is an unnamed label that no panel can look up.
        QLabel* text = boxes[i].labelName.isEmpty()
                           ? caption(group, boxes[i].label)
                           : label(group, boxes[i].labelName, boxes[i].label);
        QLineEdit* box = lineEdit(group, boxes[i].box, boxes[i].text);
        text->setBuddy(box); // the box's caption, for the readings taken from it
        grid->addWidget(text, row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1);
    }
    return group;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Both the Text and WindowText roles must already match before the palette is left untouched;
    // otherwise both are set.
    if (palette.color(QPalette::Text) == colour && palette.color(QPalette::WindowText) == colour) {
        return; // most polls leave the colour as it was
    }
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor textColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Text);
}

// Tried in this order; radio buttons and check boxes give their caption as buttons, an editable
// combo gives its edited text, and any other widget gives an empty string.
QString shownText(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return text->toPlainText();
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return {};
}

} // namespace widgets
