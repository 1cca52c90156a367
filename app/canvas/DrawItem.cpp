#include "canvas/DrawItem.h"

#include <QLineF>
#include <QPainter>

namespace {

// Half the side of a tab marker, in pixels.
constexpr double TabMarkerRadius = 3.0;
// Antialiased pixels beside a one-pixel stroke.
constexpr double StrokeMargin = 2.0;
// Filled outlines are shown at this opacity of their colour.
constexpr int FillAlpha = 96;
// Outlines of more elements than this have their stroke's length measured:
// their extent says little of what stroking them costs.
constexpr int LongOutlineElements = 256;

// The length of the outline's control polygon in widget pixels, at least its stroke's.
double pixelLength(const QPainterPath& outline, const QTransform& toWidget)
{
    double length = 0.0;
    QPointF last;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const QPointF p = toWidget.map(QPointF(e.x, e.y));
        if (!e.isMoveTo())
            length += QLineF(last, p).length();
        last = p;
    }
    return length;
}

QPen cosmeticPen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCosmetic(true); // the same width at every zoom
    return pen;
}

} // namespace

void DrawItem::paint(QPainter& painter, bool ownCopy) const
{
    switch (kind) {
    case Kind::Nothing:
        break;
    case Kind::Dot:
        painter.setTransform(toWidget);
        painter.setPen(cosmeticPen(colour, penWidth));
        painter.drawPoint(dot);
        break;
    case Kind::Outline: {
        QPainterPath copy;
        if (ownCopy) {
            copy.addPath(outline);
            copy.setFillRule(outline.fillRule());
        }
        const QPainterPath& path = ownCopy ? copy : outline;
        painter.setTransform(toWidget);
        if (fill) {
            QColor shade = colour;
            shade.setAlpha(FillAlpha);
            painter.fillPath(path, shade);
        }
        painter.strokePath(path, cosmeticPen(colour, penWidth));
        break;
    }
    case Kind::Bitmap:
        painter.setTransform(toWidget);
        painter.drawImage(QRectF(QPointF(0, 0), pictureSize), picture, QRectF());
        break;
    }
    if (tabs.isEmpty())
        return;
    painter.setTransform(QTransform());
    painter.setPen(QPen(Qt::darkGreen, 0.0));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& p : tabs)
        painter.drawRect(QRectF(p.x() - TabMarkerRadius, p.y() - TabMarkerRadius, 2 * TabMarkerRadius,
                                2 * TabMarkerRadius));
}

void DrawItem::measure()
{
    const double margin = StrokeMargin + penWidth;
    strokePixels = kind == Kind::Outline && outline.elementCount() > LongOutlineElements ? pixelLength(outline, toWidget)
                                                                                          : 0.0;
    switch (kind) {
    case Kind::Nothing:
        bounds = QRectF();
        break;
    case Kind::Dot:
        bounds = QRectF(toWidget.map(dot), QSizeF()).adjusted(-margin, -margin, margin, margin);
        break;
    case Kind::Outline:
        // The control points hold the curves.
        bounds = toWidget.mapRect(outline.controlPointRect()).adjusted(-margin, -margin, margin, margin);
        break;
    case Kind::Bitmap:
        bounds = toWidget.mapRect(QRectF(QPointF(0, 0), pictureSize)).adjusted(-1, -1, 1, 1);
        break;
    }
    const double tab = TabMarkerRadius + StrokeMargin;
    for (const QPointF& p : tabs)
        bounds |= QRectF(p.x() - tab, p.y() - tab, 2 * tab, 2 * tab);
}
