#include "canvas/DrawItem.h"

#include "canvas/HairlineRaster.h"
#include "canvas/OutlinePart.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Half the side of a tab marker, in pixels.
constexpr double TabMarkerRadius = 3.0;
// Antialiased pixels beside a one-pixel stroke.
constexpr double StrokeMargin = 2.0;
// Filled outlines are shown at this opacity of their colour.
constexpr int FillAlpha = 96;
// Outlines of fewer elements, or smaller, are stroked whole in any area.
constexpr int PartElements = 6;
constexpr double PartPixels = 64.0;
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

void DrawItem::paint(QPainter& painter, bool ownCopy, const QRectF& area) const
{
    switch (kind) {
    case Kind::Nothing:
        break;
    case Kind::Dot:
        painter.setTransform(toWidget);
        painter.setPen(cosmeticPen(colour, penWidth));
        painter.drawPoint(dot);
        break;
    case Kind::Outline:
        paintOutline(painter, ownCopy, area);
        break;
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

void DrawItem::paintOutline(QPainter& painter, bool ownCopy, const QRectF& area) const
{
    // On another thread a path of its own: a shared one builds caches of its own when it is painted.
    const auto paintPath = [&](const auto& paint) {
        if (!ownCopy) {
            paint(outline);
            return;
        }
        QPainterPath copy;
        copy.addPath(outline);
        copy.setFillRule(outline.fillRule());
        paint(copy);
    };
    painter.setTransform(toWidget);
    if (fill) {
        QColor shade = colour;
        shade.setAlpha(FillAlpha);
        paintPath([&](const QPainterPath& path) { painter.fillPath(path, shade); });
    }
    if (straight && strokeHairlines(painter, area))
        return;
    const QPen pen = cosmeticPen(colour, penWidth);
    if (strokedInPart(painter, area)) {
        QPen uncapped = pen;
        uncapped.setCapStyle(Qt::FlatCap);
        const OutlinePart::Sink sink{
            [&](const std::vector<QLineF>& lines) {
                painter.setPen(uncapped);
                painter.drawLines(lines.data(), int(lines.size()));
            },
            [&](const QPainterPath& part) { painter.strokePath(part, uncapped); },
            [&](const QPainterPath& part) { painter.strokePath(part, pen); }};
        if (OutlinePart::near(outline, reach, area, sink))
            return;
    }
    paintPath([&](const QPainterPath& path) { painter.strokePath(path, pen); });
}

bool DrawItem::strokedInPart(const QPainter& painter, const QRectF& area) const
{
    // The antialiased stroke of at most a pixel draws each element on its
    // own (the aliased one carries its last pixel on to the next); an
    // outline within the area, or of a few elements, is drawn whole.
    return !area.isEmpty() && !reach.isEmpty() && penWidth <= 1.0 &&
           painter.testRenderHint(QPainter::Antialiasing) && !area.contains(bounds);
}

bool DrawItem::strokeHairlines(QPainter& painter, const QRectF& area) const
{
    // Straight into the image, so only a painter of an image with nothing
    // between the item's frame and its pixels but the pixel ratio.
    QPaintDevice* device = painter.device();
    if (penWidth > 1.0 || !device || device->devType() != QInternal::Image ||
        !painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto& image = *static_cast<QImage*>(device);
    const qreal ratio = image.devicePixelRatio();
    const QTransform toDevice = toWidget * QTransform::fromScale(ratio, ratio);
    const QTransform& seen = painter.deviceTransform();
    if (!HairlineRaster::takes(image) || !qFuzzyCompare(seen.m11(), toDevice.m11()) ||
        !qFuzzyCompare(seen.m22(), toDevice.m22()) || !qFuzzyCompare(1.0 + seen.m12(), 1.0 + toDevice.m12()) ||
        !qFuzzyCompare(1.0 + seen.m21(), 1.0 + toDevice.m21()) || std::abs(seen.dx() - toDevice.dx()) > 1e-6 ||
        std::abs(seen.dy() - toDevice.dy()) > 1e-6)
        return false;
    QRegion clip;
    if (!area.isEmpty()) {
        clip = QRect(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                     QPoint(qRound(area.right() * ratio) - 1, qRound(area.bottom() * ratio) - 1));
    } else if (painter.hasClipping()) {
        // A clip maps to device pixels exactly only at a whole pixel ratio.
        if (ratio != std::round(ratio))
            return false;
        painter.setTransform(QTransform());
        clip = QTransform::fromScale(ratio, ratio).map(painter.clipRegion());
        painter.setTransform(toWidget);
    } else {
        clip = image.rect();
    }
    // Every element's place is the reach's, whatever the clip.
    for (const QRect& rect : clip) {
        HairlineRaster raster(image, rect, colour, penWidth > 0.0 ? penWidth : 1.0);
        forEachHairline(ratio, [&](const QPointF& from, const QPointF& to, bool capFrom, bool capTo) {
            raster.line(from, to, capFrom, capTo);
        });
    }
    return true;
}

bool DrawItem::onlyHairlines(bool antialias) const
{
    // What strokeHairlines takes, with nothing painted before or after the lines.
    return kind == Kind::Outline && straight && antialias && !fill && tabs.isEmpty() && penWidth <= 1.0;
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
    // A long outline is painted in the parts that tiles and repaired places take of it.
    const bool longOutline = kind == Kind::Outline && outline.elementCount() >= PartElements &&
                             std::max(bounds.width(), bounds.height()) > PartPixels;
    reach = longOutline ? OutlinePart::reachOf(outline, toWidget) : OutlinePart::Reach();
    straight = longOutline && std::all_of(reach.kinds.cbegin(), reach.kinds.cend(), [](char kind) {
        return kind == char(QPainterPath::MoveToElement) || kind == char(QPainterPath::LineToElement);
    });
}
