/*
 * Draws line edit panels from a pixmap cache and leaves every other primitive to the proxied
 * style. On a miss it draws the frame once, at the origin, into a transparent pixmap of the
 * device's pixel size. It then stores the pixmap under a key built from every input the drawing
 * depends on, and blits it. shared() creates the single instance on first use and parents it to
 * the application.
 */
#include "panels/framework/window/box_frame_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleOption>

namespace {

// What the drawing of a line edit's panel depends on.
QString boxFrameKey(const QStyleOptionFrame& frame, qreal ratio) {
    // Only these state bits enter the key; frames that differ in other bits share one pixmap.
    const QStyle::State drawnStates = QStyle::State_Enabled | QStyle::State_HasFocus |
                                      QStyle::State_ReadOnly | QStyle::State_MouseOver |
                                      QStyle::State_Sunken | QStyle::State_Active;
    return QStringLiteral("qx-box-frame-%1x%2-%3-%4-%5-%6-%7-%8")
        .arg(frame.rect.width())
        .arg(frame.rect.height())
        .arg(static_cast<int>(frame.state & drawnStates))
        .arg(frame.palette.cacheKey())
        .arg(static_cast<int>(frame.palette.currentColorGroup()))
        .arg(frame.lineWidth)
        .arg(static_cast<int>(frame.features))
        .arg(ratio);
}

} // namespace

BoxFrameStyle::BoxFrameStyle() = default;

BoxFrameStyle* BoxFrameStyle::shared() {
    // QPointer turns null if the instance is destroyed, so a later call builds a new one.
    static QPointer<BoxFrameStyle> style;
    if (!style) {
        style = new BoxFrameStyle;
        style->setParent(qApp);
    }
    return style;
}

void BoxFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Empty rects and options that are not frames fall through to the ordinary drawing.
    if (element != PE_PanelLineEdit || !frame || frame->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The device pixel ratio is part of both the key and the pixmap size, so high-density screens
    // get their own sharp copy.
    const qreal ratio = painter->device()->devicePixelRatio();
    const QString key = boxFrameKey(*frame, ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(frame->rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QStyleOptionFrame atOrigin = *frame;
        // The pixmap's coordinates start at 0, so the frame is drawn there and placed at the
        // rect's top-left when copied.
        atOrigin.rect.moveTo(0, 0);
        QPainter drawing(&pixmap);
        QProxyStyle::drawPrimitive(element, &atOrigin, &drawing, widget);
        drawing.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(frame->rect.topLeft(), pixmap);
}
