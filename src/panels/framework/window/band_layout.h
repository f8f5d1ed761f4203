#pragma once

#include <QLayout>
#include <vector>

// Lays its items out left to right in bands, one band below the other, as many items to a band
// as the width allows (never fewer than one), each at the width it asks for. Item k of every band
// sits in the same column, so a long run of value columns fills a wide screen in one band and
// wraps on a narrow one, and the page above it learns the height each width needs.
class BandLayout : public QLayout {
    Q_OBJECT
public:
    BandLayout() = default;
    ~BandLayout() override;
    BandLayout(const BandLayout&) = delete;
    BandLayout& operator=(const BandLayout&) = delete;

    // The gap between one band and the next (the style's vertical spacing unless set).
    void setBandSpacing(int spacing);
    // Items to a band as last laid out.
    int itemsPerBand() const { return m_itemsPerBand; }

    // A layout as the next item (addWidget() adds a widget).
    void addLayout(QLayout* layout);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Arrangement {
        int itemsPerBand = 1;
        std::vector<int> columnWidths;
        std::vector<int> bandHeights;
    };
    Arrangement arrange(int width) const; // width inside the margins
    int columnSpacing() const;
    int bandSpacing() const;
    int height(const Arrangement& arrangement) const;

    std::vector<QLayoutItem*> m_items;
    int m_bandSpacing = -1;
    int m_itemsPerBand = 0;
    mutable int m_cachedWidth = -1; // heightForWidth is asked many times for one width
    mutable int m_cachedHeight = 0;
};
