#pragma once

#include <QProxyStyle>

// The application's style for the line edits of a panel, with their frames drawn from a cache.
// A poll rewrites dozens of boxes, and the style strokes each box's rounded, antialiased frame
// again at every repaint: the most expensive part of polling with the window shown. A frame
// looks the same for a given size, state and palette, so it is drawn once into a pixmap and
// copied from then on; everything else is left to the application's style.
class BoxFrameStyle : public QProxyStyle {
public:
    // The one instance, owned by the application.
    static BoxFrameStyle* shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    BoxFrameStyle();
};
