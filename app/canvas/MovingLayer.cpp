#include "canvas/MovingLayer.h"

#include "canvas/FrameBudget.h"
#include "canvas/PictureContent.h"
#include "canvas/PictureRaster.h"

#include "shapes/Shape.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// Moves of two shapes closer than this are the same move (placements are floats).
constexpr double SameLinear = 1e-5;
constexpr double SameOffsetMm = 1e-3;
// Tops checked between two readings of the clock.
constexpr int CheckBatch = 256;
// How many shapes ahead a check of them all fetches.
constexpr size_t FetchAhead = 8;

bool sameMove(const XForm& a, const XForm& b)
{
    return std::abs(a.m11 - b.m11) < SameLinear && std::abs(a.m12 - b.m12) < SameLinear &&
           std::abs(a.m21 - b.m21) < SameLinear && std::abs(a.m22 - b.m22) < SameLinear &&
           std::abs(a.dx - b.dx) < SameOffsetMm && std::abs(a.dy - b.dy) < SameOffsetMm;
}

} // namespace

void MovingLayer::begin(DrawItems prepared, QSize pixels, qreal ratio)
{
    items = std::move(prepared);
    references.reset();
    strayTops.clear();
    checkedDrag = 0;
    checkedTo = 0;
    first.reset();
    // An array copy's placement is the array's, not its source's: its top cannot be followed.
    for (qsizetype at = 0; at < qsizetype(items.size()) && !first;) {
        const qsizetype end = topEnd(at);
        if (copiedIn(at, end))
            strayTops.insert(items[size_t(at)].top);
        else
            first = referenceOf(items[size_t(at)]);
        at = end;
    }
    // A new image costs the first touch of every page of it: the last drag's is used again.
    if (image.size() != pixels || !image.isDetached())
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    shown = QRect();
    paintedTo = 0;
    running = true;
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
    references.reset();
    strayTops.clear();
    first.reset();
    checkedDrag = 0;
    checkedTo = 0;
    shown = QRect();
    paintedTo = 0;
    running = false;
}

MovingLayer::Reference MovingLayer::referenceOf(const DrawItem& item)
{
    return {item.top, item.leaf, XForm(item.world).inverted()};
}

XForm MovingLayer::moveOf(const Reference& reference)
{
    return reference.inverse * reference.leaf->GetWorldTransform();
}

qsizetype MovingLayer::topEnd(qsizetype from) const
{
    const Shape* top = items[size_t(from)].top;
    qsizetype end = from + 1;
    while (end < qsizetype(items.size()) && items[size_t(end)].top == top)
        ++end;
    return end;
}

bool MovingLayer::copiedIn(qsizetype from, qsizetype end) const
{
    for (qsizetype i = from; i < end; ++i)
        if (items[size_t(i)].copy)
            return true;
    return false;
}

bool MovingLayer::checkOn(const XForm& move, qsizetype to, const FrameBudget* budget)
{
    const qsizetype count = qsizetype(items.size());
    const qint64 allowed = budget ? budget->shareSpentAtNs(CheckShare) : 0;
    bool paintedStrayed = false;
    int batch = 0;
    while (checkedTo < count) {
        if (checkedTo >= to && (!budget || (++batch % CheckBatch == 0 && budget->elapsedNs() > allowed)))
            break;
        const qsizetype end = topEnd(checkedTo);
        const DrawItem& item = items[size_t(checkedTo)];
        if (!strayTops.contains(item.top) && (copiedIn(checkedTo, end) || !sameMove(moveOf(referenceOf(item)), move))) {
            strayTops.insert(item.top);
            paintedStrayed = paintedStrayed || checkedTo < paintedTo;
        }
        checkedTo = end;
    }
    return paintedStrayed;
}

bool MovingLayer::checkAll(const XForm& move)
{
    if (!references) {
        references.emplace();
        for (qsizetype at = 0; at < qsizetype(items.size());) {
            const qsizetype end = topEnd(at);
            const DrawItem& item = items[size_t(at)];
            if (copiedIn(at, end))
                strayTops.insert(item.top);
            else if (!strayTops.contains(item.top))
                references->push_back(referenceOf(item));
            at = end;
        }
    }
    // Tens of thousands of shapes lie all over memory: the placements a few
    // ahead are fetched while these are compared.
    std::vector<Reference>& all = *references;
    size_t kept = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + FetchAhead < all.size()) {
            __builtin_prefetch(&all[i + FetchAhead].leaf->transform);
            __builtin_prefetch(&all[i + FetchAhead].leaf->parent);
        }
        if (sameMove(moveOf(all[i]), move))
            all[kept++] = all[i];
        else
            strayTops.insert(all[i].top);
    }
    const bool moved = kept < all.size();
    all.resize(kept);
    return moved;
}

void MovingLayer::restart()
{
    // What was painted is no longer shown; each part is made transparent again as it is painted.
    shown = QRect();
    paintedTo = 0;
}

QTransform MovingLayer::follow(const QTransform& view, const FrameBudget& budget, quint64 uniformDrag)
{
    if (!first)
        return QTransform();
    const XForm move = moveOf(*first);
    const QTransform shift = view.inverted() * move.toQTransform() * view;
    // Seen at rest, the shapes the drag moves and those it leaves alone look the same.
    const bool atRest = sameMove(move, XForm());
    if (uniformDrag == 0) {
        if (checkAll(move))
            restart();
        return shift;
    }
    if (atRest)
        return shift;
    // What was painted at rest is checked whole; the rest a part a frame, before it is painted.
    const qsizetype painted = uniformDrag == checkedDrag ? 0 : paintedTo;
    if (uniformDrag != checkedDrag) {
        checkedDrag = uniformDrag;
        checkedTo = 0;
    }
    if (checkOn(move, painted, &budget))
        restart();
    return shift;
}

void MovingLayer::clearFor(PictureRaster& raster, qsizetype from, qsizetype to)
{
    QRectF reach;
    for (qsizetype i = from; i < to; ++i)
        reach |= items[size_t(i)].bounds;
    const qreal ratio = image.devicePixelRatio();
    const QRect device = QRectF(reach.x() * ratio, reach.y() * ratio, reach.width() * ratio, reach.height() * ratio)
                             .toAlignedRect()
                             .intersected(image.rect());
    if (device.isEmpty() || shown.contains(device))
        return;
    const QRect grown = shown.united(device);
    for (const QRect& part : QRegion(grown).subtracted(QRegion(shown)))
        raster.clear(image, part);
    shown = grown;
}

void MovingLayer::advance(PictureRaster& raster, const FrameBudget& budget, double share, double nsPerWeight,
                          bool antialias)
{
    // A uniform drag that has moved paints only checked shapes.
    const qsizetype end = checkedDrag != 0 ? checkedTo : qsizetype(items.size());
    const qint64 allowed = budget.shareSpentAtNs(share);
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
    clearFor(raster, from, to);
    raster.paintRange(image, QRect(), antialias, items, from, to,
                      [this](const DrawItem& item) { return !strayTops.contains(item.top); });
    paintedTo = to;
}

void MovingLayer::paint(QPainter& painter, const QTransform& shift) const
{
    if (!running || shown.isEmpty())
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
    const QRectF target(shown.x() / ratio, shown.y() / ratio, shown.width() / ratio, shown.height() / ratio);
    painter.drawImage(target, image, QRectF(shown));
    painter.restore();
}
