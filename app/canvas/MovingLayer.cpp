#include "canvas/MovingLayer.h"

#include "canvas/FrameBudget.h"
#include "canvas/PictureContent.h"
#include "canvas/PictureRaster.h"

#include "shapes/Shape.h"

#include <QPainter>

#include <cmath>

namespace {

// Moves of two shapes closer than this are the same move (placements are floats).
constexpr double SameLinear = 1e-5;
constexpr double SameOffsetMm = 1e-3;

bool sameMove(const XForm& a, const XForm& b)
{
    return std::abs(a.m11 - b.m11) < SameLinear && std::abs(a.m12 - b.m12) < SameLinear &&
           std::abs(a.m21 - b.m21) < SameLinear && std::abs(a.m22 - b.m22) < SameLinear &&
           std::abs(a.dx - b.dx) < SameOffsetMm && std::abs(a.dy - b.dy) < SameOffsetMm;
}

} // namespace

void MovingLayer::begin(PictureRaster& raster, DrawItems prepared, QSize pixels, qreal ratio)
{
    items = std::move(prepared);
    references.clear();
    strayTops.clear();
    checkedDrag = 0;
    // A top's items lie side by side: one reference each (a second one of
    // the same top would only be checked twice).
    references.reserve(items.size());
    const Shape* lastTop = nullptr;
    for (const DrawItem& item : items) {
        // An array copy's placement is the array's, not its source's: its top cannot be followed.
        if (item.copy)
            strayTops.insert(item.top);
        else if (item.top != lastTop)
            references.push_back({item.top, item.leaf, XForm(item.world).inverted()});
        lastTop = item.top;
    }
    if (!strayTops.isEmpty())
        std::erase_if(references, [this](const Reference& r) { return strayTops.contains(r.top); });
    image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    raster.clear(image);
    paintedTo = 0;
}

DrawItems MovingLayer::release()
{
    DrawItems out = std::move(items);
    clear();
    return out;
}

void MovingLayer::clear()
{
    items.clear();
    references.clear();
    strayTops.clear();
    checkedDrag = 0;
    image = QImage();
    paintedTo = 0;
}

XForm MovingLayer::moveOf(const Reference& reference)
{
    return reference.inverse * reference.leaf->GetWorldTransform();
}

QTransform MovingLayer::follow(const QTransform& view, quint64 uniformDrag)
{
    if (references.empty())
        return QTransform();
    const XForm move = moveOf(references.front());
    // The steps of a uniform drag keep shapes that moved as one moving as one.
    if (uniformDrag != 0 && uniformDrag == checkedDrag)
        return view.inverted() * move.toQTransform() * view;
    const auto moved = std::erase_if(references, [&](const Reference& r) {
        if (sameMove(moveOf(r), move))
            return false;
        strayTops.insert(r.top);
        return true;
    });
    if (moved > 0) {
        // Painted again without them, from the start.
        image.fill(Qt::transparent);
        paintedTo = 0;
    }
    // Seen at rest, the shapes the drag moves and those it leaves alone look the same.
    if (!sameMove(move, XForm()))
        checkedDrag = uniformDrag;
    return view.inverted() * move.toQTransform() * view;
}

void MovingLayer::advance(PictureRaster& raster, const FrameBudget& budget, double share, double nsPerWeight,
                          bool antialias)
{
    const qsizetype end = qsizetype(items.size());
    const qint64 allowed = qint64(share * double(budget.totalNs()));
    qsizetype to = paintedTo;
    double weight = 0.0;
    while (to < end) {
        const double w = PictureContent::weightOf(items[size_t(to)]);
        if (to > paintedTo && budget.elapsedNs() + qint64((weight + w) * nsPerWeight) > allowed)
            break;
        weight += w;
        ++to;
    }
    if (to == paintedTo)
        return;
    const qsizetype from = paintedTo;
    raster.paintRange(image, QRect(), antialias, items, from, to,
                      [this](const DrawItem& item) { return !strayTops.contains(item.top); });
    paintedTo = to;
}

void MovingLayer::paint(QPainter& painter, const QTransform& shift) const
{
    if (image.isNull())
        return;
    painter.save();
    const qreal ratio = image.devicePixelRatio();
    if (!shift.isScaling() && !shift.isRotating()) {
        // A move is shown in whole device pixels: no resampling, and never more than half a pixel off.
        painter.setTransform(QTransform::fromTranslate(std::round(shift.dx() * ratio) / ratio,
                                                       std::round(shift.dy() * ratio) / ratio));
    } else {
        painter.setTransform(shift);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}
