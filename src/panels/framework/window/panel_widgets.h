#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class BandLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Builders for the controls of a panel. Every control carries the system's name for it as its
// objectName, which is how the panel code and the tests find it again.
namespace widgets {

// "Text3(5)": the name of element `index` of a control array.
QString indexed(const QString& array, int index);
// "Text3(index)": the value boxes, where a panel shows what it reads.
QString valueBox(int index);

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text = {});
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A label whose text changes on every poll or every second (a counter, a clock), sized once for
// `widest`: a label that may change size lays the whole window out again at each change.
QLabel* tickingLabel(QWidget* parent, const QString& name, const QString& text,
                     const QString& widest);
QLabel* caption(QWidget* parent, const QString& text); // a label nobody refers to
// Writes `unit` in grey at the right end inside a value box, where the eye reading the value
// finds it; the box's text stays the value alone. Boxes other than line edits are left alone.
void showUnit(QWidget* box, const QString& unit);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption);
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& title);
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items);

// Labelled boxes laid out in columns of `rows` entries (column by column); an entry without a
// box name leaves its cell empty, so a column can end early.
struct LabelledBox {
    QString box;
    QString label;
    QString text;
    QString labelName = {}; // objectName of the label where the panel rewrites it
};
// The columns side by side in one grid.
QGridLayout* boxColumns(QWidget* parent, const std::vector<LabelledBox>& boxes, int rows);
// The columns wrapped into bands, as many columns to a band as the width allows, so that a long
// run of columns fills a wide screen and fits a narrow one; row k of every column in a band still
// shows entry k of its column.
BandLayout* wrappedBoxColumns(QWidget* parent, const std::vector<LabelledBox>& boxes, int rows);
// A frame holding boxColumns().
QGroupBox* boxGrid(QWidget* parent, const QString& frameName, const QString& title,
                   const std::vector<LabelledBox>& boxes, int rows);

// The colour of the text a box shows (black normally, red when a check marks it).
void setTextColour(QWidget* widget, const QColor& colour);
// The text a control shows: a box's text, a label's or button's caption, a combo's current text,
// the caption of the option checked in a frame; "" for none.
QString shownText(const QWidget* widget);
QColor textColour(const QWidget* widget);

} // namespace widgets
