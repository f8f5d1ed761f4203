#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

#include "panels/framework/panel_widgets.h"

namespace {

struct Cell {
    int row;
    int column;
};

Cell cellOf(QGridLayout* grid, QWidget* widget) {
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

} // namespace

// Boxes fill columns of `rows` top to bottom; with bands, the columns wrap below one another and
// a blank row parts the bands, so every band's row k still holds entry k of its columns.
TEST(BoxGrid, WrapsColumnsIntoBandsKeepingTheRowOfEachEntry) {
    struct Case {
        const char* what;
        int boxes;
        int rows;
        int bandColumns;
        std::vector<Cell> boxCells; // grid cell of each box; its caption is one column left
    };
    const Case cases[] = {
        {"one band", 5, 2, 0, {{0, 1}, {1, 1}, {0, 3}, {1, 3}, {0, 5}}},
        {"bands of two", 7, 2, 2, {{0, 1}, {1, 1}, {0, 3}, {1, 3}, {3, 1}, {4, 1}, {3, 3}}},
        {"band wider than the columns", 4, 2, 5, {{0, 1}, {1, 1}, {0, 3}, {1, 3}}},
        {"bands of one", 3, 1, 1, {{0, 1}, {2, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<widgets::LabelledBox> boxes;
        for (int i = 0; i < c.boxes; ++i) {
            boxes.push_back({widgets::indexed(QStringLiteral("Text3"), i),
                             QStringLiteral("V%1:").arg(i), QString()});
        }
        std::unique_ptr<QGroupBox> frame(widgets::boxGrid(nullptr, QStringLiteral("Frame4"),
                                                          QString(), boxes, c.rows, c.bandColumns));
        auto* grid = static_cast<QGridLayout*>(frame->layout());
        for (int i = 0; i < c.boxes; ++i) {
            SCOPED_TRACE(i);
            auto* box = frame->findChild<QLineEdit*>(widgets::indexed(QStringLiteral("Text3"), i));
            ASSERT_NE(box, nullptr);
            const Cell at = cellOf(grid, box);
            EXPECT_EQ(at.row, c.boxCells[i].row);
            EXPECT_EQ(at.column, c.boxCells[i].column);
            auto* caption =
                qobject_cast<QLabel*>(grid->itemAtPosition(at.row, at.column - 1)->widget());
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->buddy(), box);
        }
    }
}
