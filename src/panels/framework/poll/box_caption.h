#pragma once

#include <QString>

class QLabel;
class QWidget;

// What the window says beside a box, found the way a reader finds it: no panel has to declare
// its captions twice.
namespace box_caption {

// The text of the label whose buddy the box is, else of the label placed just before it in its
// layout (the cell to its left in a grid); the trailing colon dropped. "" for none.
QString captionOf(const QWidget* box);
// That label itself; nullptr for none.
const QLabel* captionLabel(const QWidget* box);
// A label's text as a caption: trimmed, the trailing colon dropped.
QString bare(QString text);

// The text of the label placed just after the box: the unit a range box carries ("V", "V/A");
// "" where that label is the caption of the next box ("9-16路系数:").
QString labelAfter(const QWidget* box);

} // namespace box_caption
