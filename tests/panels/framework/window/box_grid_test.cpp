#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

#include "panels/framework/window/band_layout.h"
#include "panels/framework/window/panel_widgets.h"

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

QString boxName(int i) {
    return widgets::indexed(QStringLiteral("Text3"), i);
}

// `count` boxes "Text3(0)" ...; the entries listed in `gaps` have no box.
std::vector<widgets::LabelledBox> boxes(int count, const std::vector<int>& gaps = {}) {
    std::vector<widgets::LabelledBox> entries;
    for (int i = 0; i < count; ++i) {
        const bool gap = std::find(gaps.begin(), gaps.end(), i) != gaps.end();
        entries.push_back({gap ? QString() : boxName(i), QStringLiteral("V%1:").arg(i), QString()});
    }
    return entries;
}

const QLabel* captionOf(const QWidget& host, const QLineEdit* box) {
    for (const QLabel* caption : host.findChildren<QLabel*>()) {
        if (caption->buddy() == box) {
            return caption;
        }
    }
    return nullptr;
}

} // namespace

// Boxes fill columns of `rows` top to bottom, each caption left of its box.
TEST(BoxGrid, FillsColumnsTopToBottom) {
    std::unique_ptr<QGroupBox> frame(
        widgets::boxGrid(nullptr, QStringLiteral("Frame4"), QString(), boxes(5), 2));
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    const std::vector<Cell> cells = {{0, 1}, {1, 1}, {0, 3}, {1, 3}, {0, 5}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* box = frame->findChild<QLineEdit*>(boxName(i));
        ASSERT_NE(box, nullptr);
        const Cell at = cellOf(grid, box);
        EXPECT_EQ(at.row, cells[i].row);
        EXPECT_EQ(at.column, cells[i].column);
        auto* caption =
            qobject_cast<QLabel*>(grid->itemAtPosition(at.row, at.column - 1)->widget());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->buddy(), box);
    }
}

// Wrapped columns: as many to a band as the width takes (one at the least), and whatever the
// width, entry k of a column is on the line of entry k of every other column in its band, gaps
// included; the height the layout asks for holds every band.
TEST(BoxGrid, WrappedColumnsKeepTheRowOfEachEntryAtEveryWidth) {
    constexpr int kRows = 4;
    constexpr int kColumns = 5;
    QWidget host;
    BandLayout* bands =
        widgets::wrappedBoxColumns(&host, boxes(kRows * kColumns, {1, 6, 7, 19}), kRows);
    host.setLayout(bands);
    host.show(); // a hidden widget lays out only when shown
    const int oneBand = bands->sizeHint().width();
    struct Case {
        int width;
        int perBand; // 0: more than one and fewer than all
    };
    // Back to the full width last: a narrowed grid widens again.
    const Case cases[] = {
        {oneBand, kColumns}, {oneBand * 3 / 5, 0}, {oneBand / 4, 1}, {50, 1}, {oneBand, kColumns}};
    for (Case c : cases) {
        SCOPED_TRACE(c.width);
        host.resize(c.width, host.heightForWidth(c.width));
        if (c.perBand == 0) {
            c.perBand = bands->itemsPerBand();
            EXPECT_GT(c.perBand, 1);
            EXPECT_LT(c.perBand, kColumns);
        }
        EXPECT_EQ(bands->itemsPerBand(), c.perBand);
        std::map<std::pair<int, int>, std::set<int>> lineTops; // (band, row) -> tops of its boxes
        std::map<int, std::set<int>> columnLefts;
        QRect used;
        for (int i = 0; i < kRows * kColumns; ++i) {
            auto* box = host.findChild<QLineEdit*>(boxName(i));
            if (!box) {
                continue;
            }
            const int column = i / kRows;
            lineTops[{column / c.perBand, i % kRows}].insert(box->y());
            columnLefts[column].insert(box->x());
            const QLabel* caption = captionOf(host, box);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->geometry().center().y(), box->geometry().center().y());
            EXPECT_LT(caption->geometry().right(), box->x());
            used = used.united(box->geometry());
        }
        int previousTop = -1;
        for (const auto& [line, tops] : lineTops) {
            SCOPED_TRACE(::testing::Message() << "band " << line.first << " row " << line.second);
            ASSERT_EQ(tops.size(), 1U);
            EXPECT_GT(*tops.begin(), previousTop);
            previousTop = *tops.begin();
        }
        for (const auto& [column, lefts] : columnLefts) {
            EXPECT_EQ(lefts.size(), 1U) << "column " << column;
        }
        if (c.width >= bands->minimumSize().width()) {
            EXPECT_LT(used.right(), c.width);
        }
        EXPECT_LT(used.bottom(), host.height() - bands->contentsMargins().bottom());
    }
}

// Tab moves down a column and then to the top of the next, as the entries are listed.
TEST(BoxGrid, WrappedColumnsTabColumnByColumn) {
    QWidget host;
    host.setLayout(widgets::wrappedBoxColumns(&host, boxes(6), 3));
    for (int i = 0; i + 1 < 6; ++i) {
        QWidget* next = host.findChild<QLineEdit*>(boxName(i))->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, host.findChild<QLineEdit*>(boxName(i + 1))) << i;
    }
}
