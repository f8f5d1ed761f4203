#pragma once

#include <QByteArray>
#include <QString>

struct Field;
struct ReadBlock;

// Where the fields of a read block take their range boxes' numbers and put their texts: the
// panel's boxes, or a table in a test.
class FieldBoxes {
public:
    virtual ~FieldBoxes() = default;
    // The number a range box holds.
    virtual double numberIn(const QString& box) = 0;
    virtual void show(const Field& field, const QString& text) = 0;
};

// Decodes the fields of `block` from its data bytes and shows each one's text: every field, or
// only the sticky ones. A field the data is too short for, or whose own display gives no text,
// leaves its box as it is. The fields of a block share a few range boxes: each is read once per
// call rather than once per field, unless a field has shown a new text in it since, which the
// later fields are scaled by.
void showBlockFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly,
                     FieldBoxes& boxes);
