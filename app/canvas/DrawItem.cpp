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

// Flattened curves keep within this many widget pixels of the curve (a
// quarter of a device pixel at ratio 2 at most, under the stroke's own pixel).
constexpr double FlatTolerance = 0.1;
// Outlines with curves larger than this (widget pixels) are left to the
// toolkit's stroke, in part (OutlinePart): flattened they would hold
// thousands of points for the few a view shows.
constexpr double FlatPixels = 4096.0;

// The cubic from p0 through p1 and p2 to p3, as lines within FlatTolerance
// of it (Wang's bound on the segments a cubic needs), appended to `points`
// without p0 (a copy: it may be a point of `points`).
void flattenCubic(const QPointF p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, QList<QPointF>& points)
{
    const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
    const double bend = std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
    const int segments = std::clamp(int(std::ceil(std::sqrt(0.75 * bend / FlatTolerance))), 1, 1024);
    for (int k = 1; k < segments; ++k) {
        const double t = double(k) / segments, u = 1.0 - t;
        points.append(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
    points.append(p3);
}

// The outline's lines, its curves flattened, in widget pixels.
DrawItem::Flattened flattened(const QPainterPath& outline, const QTransform& toWidget)
{
    DrawItem::Flattened flat;
    const int count = outline.elementCount();
    flat.points.reserve(count);
    const auto endSubpath = [&](int first, int last) {
        if (flat.points.size() <= (flat.ends.isEmpty() ? 0 : flat.ends.back()))
            return;
        // As the stroke tells them: a subpath whose last point is its first is closed, with no caps.
        const QPainterPath::Element a = outline.elementAt(first), b = outline.elementAt(last);
        flat.ends.append(int(flat.points.size()));
        flat.open.append(a.x != b.x || a.y != b.y ? 1 : 0);
    };
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            if (i > 0)
                endSubpath(first, i - 1);
            first = i;
            flat.points.append(toWidget.map(QPointF(e.x, e.y)));
        } else if (e.isCurveTo() && i + 2 < count) {
            const QPainterPath::Element c2 = outline.elementAt(i + 1), to = outline.elementAt(i + 2);
            flattenCubic(flat.points.back(), toWidget.map(QPointF(e.x, e.y)), toWidget.map(QPointF(c2.x, c2.y)),
                         toWidget.map(QPointF(to.x, to.y)), flat.points);
            i += 2;
        } else {
            flat.points.append(toWidget.map(QPointF(e.x, e.y)));
        }
    }
    if (count > 0)
        endSubpath(first, count - 1);
    return flat;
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
        if (pagePen) {
            painter.setTransform(QTransform());
            painter.setPen(QPen(colour, penWidth));
            painter.drawPoint(toWidget.map(dot));
            break;
        }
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
    if (pagePen) {
        paintOnPage(painter);
        return;
    }
    painter.setTransform(toWidget);
    if (fill) {
        QColor shade = colour;
        shade.setAlpha(FillAlpha);
        paintPath([&](const QPainterPath& path) { painter.fillPath(path, shade); });
    }
    if (hairlines() && strokeHairlines(painter, area))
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

void DrawItem::paintOnPage(QPainter& painter) const
{
    // In device pixels with no transform of the painter's own: the width is
    // then the page's, and whoever shows the page scales it with the page.
    QPainterPath onPage = toWidget.map(outline);
    onPage.setFillRule(outline.fillRule());
    painter.setTransform(QTransform());
    if (fill) {
        QColor shade = colour;
        shade.setAlpha(FillAlpha);
        painter.fillPath(onPage, shade);
    }
    painter.strokePath(onPage, QPen(colour, penWidth));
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
    return kind == Kind::Outline && hairlines() && antialias && !fill && tabs.isEmpty() && penWidth <= 1.0;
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
    // An outline with curves, of a one-pixel stroke, is drawn by
    // HairlineRaster too, its curves flattened, unless they are too large
    // for that to pay. A small outline of lines only is left to the toolkit,
    // as a small drag draws it over the picture.
    bool curved = false;
    for (int i = 0; i < outline.elementCount() && !curved; ++i)
        curved = outline.elementAt(i).isCurveTo();
    const bool flattens = kind == Kind::Outline && curved && !straight && penWidth <= 1.0 &&
                          toWidget.type() <= QTransform::TxShear &&
                          std::max(bounds.width(), bounds.height()) <= FlatPixels;
    flat = flattens ? flattened(outline, toWidget) : Flattened();
}
