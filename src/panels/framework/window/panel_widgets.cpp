/*
 * Builds the panels' controls with their object names set, so code can find them by the names the
 * definitions use, such as "Text3(5)" from valueBox. Lays labelled value boxes out either in fixed
 * columns of one grid or in one grid per column inside a band layout. Also sets text colour and
 * reads back the text a control shows, whatever its type.
 */
#include "panels/framework/window/panel_widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "panels/framework/window/band_layout.h"
#include "panels/framework/window/box_frame_style.h"

namespace widgets {

namespace {

// Sets the name and returns the same pointer with its own type, so each factory below stays a
// single expression.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

QString indexed(const QString& array, int index) {
    // indexed("Text3", 5) gives "Text3(5)", the form used for names that stand for one element of
    // a control array.
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

QString valueBox(int index) {
    return indexed(QStringLiteral("Text3"), index);
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = named(new QLineEdit(text, parent), name);
    // A box that fills its own background repaints alone when its text changes; otherwise the
    // frame behind it repaints too, for every box a poll changes.
    edit->setAutoFillBackground(true);
    edit->setStyle(BoxFrameStyle::shared());
    return edit;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QLabel* tickingLabel(QWidget* parent, const QString& name, const QString& text,
                     const QString& widest) {
    // The label is first given the widest text it will show and fixed at that size, so later texts
    // such as a running clock or counter never change the layout.
    QLabel* ticking = label(parent, name, widest);
    ticking->setFixedSize(ticking->sizeHint());
    ticking->setText(text);
    return ticking;
}

QLabel* caption(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

void showUnit(QWidget* box, const QString& unit) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    // Only a line edit gets a unit mark; an empty unit leaves the box as it is.
    if (!edit || unit.isEmpty()) {
        return;
    }
    auto* mark = new QLabel(unit, edit);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::Text));
    mark->setPalette(palette);
    // A layout inside the edit pushes the greyed mark to the right edge, 4 pixels in. A right text
    // margin of the mark's width plus 2 keeps the value from running under it, and clicks pass
    // through the mark to the edit.
    auto* row = new QHBoxLayout(edit);
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch();
    row->addWidget(mark);
    edit->setTextMargins(0, 0, mark->sizeHint().width() + 2, 0);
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

namespace {

// The entry's caption in `column` of `grid` and its box beside it.
void addLabelledBox(QGridLayout* grid, QWidget* parent, const LabelledBox& entry, int row,
                    int column) {
    QLabel* text = entry.labelName.isEmpty() ? caption(parent, entry.label)
                                             : label(parent, entry.labelName, entry.label);
    QLineEdit* box = lineEdit(parent, entry.box, entry.text);
    text->setBuddy(box); // the box's caption, for the readings taken from it
    grid->addWidget(text, row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
}

} // namespace

QGridLayout* boxColumns(QWidget* parent, const std::vector<LabelledBox>& boxes, int rows) {
    auto* grid = new QGridLayout;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        if (!boxes[i].box.isEmpty()) {
            // Entry i goes to row i % rows and to the column pair starting at i / rows * 2, with
            // the caption on the left and the box on the right. With 12 rows, entry 13 sits in row
            // 1, its caption in grid column 2 and its box in column 3. An empty box name leaves
            // its cell empty, and rows must not be 0.
            addLabelledBox(grid, parent, boxes[i], i % rows, i / rows * 2);
        }
    }
    return grid;
}

BandLayout* wrappedBoxColumns(QWidget* parent, const std::vector<LabelledBox>& boxes, int rows) {
    auto* bands = new BandLayout;
    bands->setBandSpacing(parent->fontMetrics().height());
    // A missing entry keeps its row with a blank of a box's height: the grid drops the spacing
    // of an empty row, which would lift the rows below out of line with the next column's.
    const int rowHeight = QLineEdit().sizeHint().height();
    // Each run of `rows` entries becomes one top-aligned grid added to the band layout; a short
    // last run is padded with blanks to a full column.
    for (int first = 0; first < static_cast<int>(boxes.size()); first += rows) {
        auto* column = new QGridLayout;
        column->setAlignment(Qt::AlignTop);
        for (int row = 0; row < rows; ++row) {
            const int i = first + row;
            if (i < static_cast<int>(boxes.size()) && !boxes[i].box.isEmpty()) {
                addLabelledBox(column, parent, boxes[i], row, 0);
            } else {
                auto* blank = new QWidget(parent);
                blank->setFixedHeight(rowHeight);
                column->addWidget(blank, row, 1);
            }
        }
        bands->addLayout(column);
    }
    return bands;
}

QGroupBox* boxGrid(QWidget* parent, const QString& frameName, const QString& title,
                   const std::vector<LabelledBox>& boxes, int rows) {
    QGroupBox* group = frame(parent, frameName, title);
    group->setLayout(boxColumns(group, boxes, rows));
    return group;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Both Text and WindowText are set, so the colour takes effect in line edits and labels alike.
    if (palette.color(QPalette::Text) == colour && palette.color(QPalette::WindowText) == colour) {
        return; // most polls leave the colour as it was
    }
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor textColour(const QWidget* widget) {
    // Reads only the Text role, which setTextColour always sets together with WindowText.
    return widget->palette().color(QPalette::Text);
}

QString shownText(const QWidget* widget) {
    // Types are tried in this order and the first match wins. Any other type, or a group box with
    // no checked option, gives an empty string.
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
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        // A setting read back as the option it checks.
        for (const QRadioButton* option : group->findChildren<QRadioButton*>()) {
            if (option->isChecked()) {
                return option->text();
            }
        }
    }
    return {};
}

} // namespace widgets
