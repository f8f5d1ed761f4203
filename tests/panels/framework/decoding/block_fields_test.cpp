// A block's fields from its data bytes to their boxes, against a table of boxes: range boxes
// read once per reply unless a field rewrites one, and the fields a reply leaves alone.
#include <QHash>
#include <gtest/gtest.h>

#include "panels/framework/decoding/block_fields.h"
#include "panels/framework/window/panel_definition.h"
#include "support/qt_print.h"

namespace {

// Boxes as a table of texts; notes every range box read.
struct TableBoxes : FieldBoxes {
    // Each lookup is recorded, so the tests can count how many times a range box was read; a
    // missing box reads as 0.
    double numberIn(const QString& box) override {
        reads << box;
        return texts.value(box).toDouble();
    }
    // Writes the text under the field's box name, so a later numberIn of that box sees the new
    // value.
    void show(const Field& field, const QString& text) override { texts[field.box] = text; }

    QHash<QString, QString> texts;
    QStringList reads;
};

Field unsignedField(int reg, const QString& box, const QString& range = {}) {
    Field field;
    field.reg = reg;
    field.form = RegisterForm::Unsigned;
    // Only a field given a range box is scaled by it; the others show the raw register.
    field.scale = range.isEmpty() ? Scale::unscaled() : Scale::range();
    field.range = range;
    field.box = box;
    return field;
}

// Registers 1000, 2000 and 5.
const QByteArray kBlockFieldsData = QByteArray::fromHex("03e807d00005");

// The expected values fit the raw register times the range over 10000: A is 1000×10/10000 = 1 and
// B is 2000×10/10000 = 2. R shows the raw 5, and C is 1000×5/10000 = 0.5.
TEST(BlockFields, RangeBoxesAreReadOncePerReplyUnlessAFieldShowsANewRange) {
    ReadBlock block;
    block.fields = {unsignedField(1, QStringLiteral("A"), QStringLiteral("R")),
                    unsignedField(2, QStringLiteral("B"), QStringLiteral("R")),
                    unsignedField(3, QStringLiteral("R")),
                    unsignedField(1, QStringLiteral("C"), QStringLiteral("R"))};
    TableBoxes boxes;
    boxes.texts[QStringLiteral("R")] = QStringLiteral("10");
    showBlockFields(block, kBlockFieldsData, false, boxes);
    EXPECT_EQ(boxes.texts.value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(boxes.texts.value(QStringLiteral("B")), QStringLiteral("2"));
    EXPECT_EQ(boxes.texts.value(QStringLiteral("R")), QStringLiteral("5"));
    EXPECT_EQ(boxes.texts.value(QStringLiteral("C")), QStringLiteral("0.5"))
        << "scaled by the range the block has just shown";
    // R is read once, for A, and B reuses that value. It is read a second time only because the
    // field on register 3 rewrote R before C.
    EXPECT_EQ(boxes.reads, (QStringList{QStringLiteral("R"), QStringLiteral("R")}));
}

TEST(BlockFields, ShortDataAnEmptyOwnDisplayAndStickyOnlyLeaveBoxesAlone) {
    ReadBlock block;
    Field sticky = unsignedField(1, QStringLiteral("sticky"));
    sticky.sticky = true;
    // Register 4 lies past the three registers in the data, so the box keeps its text.
    Field beyond = unsignedField(4, QStringLiteral("beyond")); // past the data
    beyond.sticky = true;
    Field silent = unsignedField(2, QStringLiteral("silent"));
    silent.sticky = true;
    // A display that returns no value leaves the box alone, even for a sticky field.
    silent.shown = [](const RegisterValue&) { return std::optional<QString>(); };
    Field word = unsignedField(3, QStringLiteral("word"));
    word.shown = [](const RegisterValue& v) {
        return std::optional<QString>(v.magnitude == 5 ? QStringLiteral("五") : QString());
    };
    block.fields = {sticky, beyond, silent, word};

    const struct {
        bool stickyOnly;
        const char* wordShows;
    } cases[] = {{true, "old"}, {false, "五"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stickyOnly);
        TableBoxes boxes;
        for (const char* box : {"sticky", "beyond", "silent", "word"}) {
            boxes.texts[QLatin1String(box)] = QStringLiteral("old");
        }
        showBlockFields(block, kBlockFieldsData, c.stickyOnly, boxes);
        EXPECT_EQ(boxes.texts.value(QStringLiteral("sticky")), QStringLiteral("1000"));
        EXPECT_EQ(boxes.texts.value(QStringLiteral("beyond")), QStringLiteral("old"));
        EXPECT_EQ(boxes.texts.value(QStringLiteral("silent")), QStringLiteral("old"));
        EXPECT_EQ(boxes.texts.value(QStringLiteral("word")), QString::fromUtf8(c.wordShows));
    }
}

} // namespace
