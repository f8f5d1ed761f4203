/*
 * Implements a QLayout that places items in bands of equal column structure. arrange() finds the
 * largest number of items per band whose column widths fit the given width, then measures each
 * band's height. sizeHint, heightForWidth and setGeometry all go through arrange(). heightForWidth
 * caches its last answer, and invalidate(), called on every change, drops that cache.
 */
#include "panels/framework/window/band_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <numeric>

BandLayout::~BandLayout() {
    // One at a time: deleting a layout item takes it out of m_items as well.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

// Invalidating drops the cached height, since band spacing enters every height.
void BandLayout::setBandSpacing(int spacing) {
    m_bandSpacing = spacing;
    invalidate();
}

// addChildLayout makes this layout the child's parent before it joins the items.
void BandLayout::addLayout(QLayout* layout) {
    addChildLayout(layout);
    addItem(layout);
}

// The layout owns each added item; the destructor deletes it.
void BandLayout::addItem(QLayoutItem* item) {
    m_items.push_back(item);
    invalidate();
}

int BandLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* BandLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? m_items[index] : nullptr;
}

// Returns ownership of the item to the caller. The null result past the end is what stops the
// destructor's loop.
QLayoutItem* BandLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

Qt::Orientations BandLayout::expandingDirections() const {
    return Qt::Horizontal;
}

// An unbounded width lets every item fit in one band, so the hint is the single-band width. For
// example, items 40, 60 and 50 wide with spacing 6 give 150 + 12 = 162.
QSize BandLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    const Arrangement oneBand = arrange(QWIDGETSIZE_MAX);
    const int width = std::accumulate(oneBand.columnWidths.begin(), oneBand.columnWidths.end(), 0) +
                      columnSpacing() * std::max(count() - 1, 0);
    return QSize(width, height(oneBand)).grownBy(margins);
}

// One item to a band is always allowed, so the minimum is just the widest and tallest single item.
QSize BandLayout::minimumSize() const {
    QSize minimum;
    for (const QLayoutItem* item : m_items) {
        minimum = minimum.expandedTo(item->minimumSize());
    }
    return minimum.grownBy(contentsMargins());
}

// The width asked for includes the margins; arrange() is given only the width inside them.
int BandLayout::heightForWidth(int width) const {
    if (width != m_cachedWidth) {
        const QMargins margins = contentsMargins();
        m_cachedHeight = height(arrange(width - margins.left() - margins.right())) + margins.top() +
                         margins.bottom();
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

void BandLayout::invalidate() {
    // Resetting to -1 makes the next heightForWidth recompute.
    m_cachedWidth = -1;
    QLayout::invalidate();
}

void BandLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const Arrangement arrangement = arrange(area.width());
    // Records the band size that itemsPerBand() reports. The last band may hold fewer items and
    // uses only the leading columns.
    m_itemsPerBand = arrangement.itemsPerBand;
    int y = area.y();
    for (int first = 0, band = 0; first < count(); first += arrangement.itemsPerBand, ++band) {
        int x = area.x();
        const int last = std::min(first + arrangement.itemsPerBand, count());
        for (int i = first; i < last; ++i) {
            const int width = arrangement.columnWidths[i - first];
            m_items[i]->setGeometry(QRect(x, y, width, arrangement.bandHeights[band]));
            x += width + columnSpacing();
        }
        y += arrangement.bandHeights[band] + bandSpacing();
    }
}

BandLayout::Arrangement BandLayout::arrange(int width) const {
    Arrangement arrangement;
    const int items = count();
    if (items == 0) {
        return arrangement;
    }
    const int spacing = columnSpacing();
    // The most items to a band that fit; one whether it fits or not, then cut to the width.
    for (int perBand = items; perBand >= 1; --perBand) {
        std::vector<int> widths(perBand, 0);
        for (int i = 0; i < items; ++i) {
            // Column k is as wide as the widest item that lands in it in any band, so columns line
            // up from band to band.
            widths[i % perBand] = std::max(widths[i % perBand], m_items[i]->sizeHint().width());
        }
        const int used = std::accumulate(widths.begin(), widths.end(), 0) + spacing * (perBand - 1);
        arrangement.itemsPerBand = perBand;
        arrangement.columnWidths = std::move(widths);
        if (used <= width) {
            break;
        }
    }
    // A single column wider than the space is cut to it, and items with height-for-width then
    // report taller heights at that narrower width.
    if (arrangement.itemsPerBand == 1) {
        arrangement.columnWidths[0] = std::min(arrangement.columnWidths[0], width);
    }
    const int perBand = arrangement.itemsPerBand;
    // Each band is as tall as its tallest item at the item's column width.
    for (int first = 0; first < items; first += perBand) {
        int bandHeight = 0;
        for (int i = first; i < std::min(first + perBand, items); ++i) {
            const QLayoutItem* item = m_items[i];
            const int columnWidth = arrangement.columnWidths[i - first];
            bandHeight =
                std::max(bandHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                               : item->sizeHint().height());
        }
        arrangement.bandHeights.push_back(bandHeight);
    }
    return arrangement;
}

int BandLayout::height(const Arrangement& arrangement) const {
    const auto& heights = arrangement.bandHeights;
    // Spacing is counted only between bands, so no items give height 0.
    return std::accumulate(heights.begin(), heights.end(), 0) +
           bandSpacing() * std::max(static_cast<int>(heights.size()) - 1, 0);
}

int BandLayout::columnSpacing() const {
    // A negative spacing means none was set; the parent widget's style decides, and without a
    // parent the gap is 0.
    if (spacing() >= 0) {
        return spacing();
    }
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner)
                 : 0;
}

int BandLayout::bandSpacing() const {
    // Same fallback as the column spacing, using the style's vertical layout spacing.
    if (m_bandSpacing >= 0) {
        return m_bandSpacing;
    }
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, owner)
                 : 0;
}
