#include "canvas/PreviewModel.h"

#include "cutsettings/CutSetting.h"
#include "geometry/CubicBezier.h"
#include "image/DitherMode.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double distanceToSegmentSq(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double lengthSq = QPointF::dotProduct(d, d);
    double t = lengthSq > 0.0 ? QPointF::dotProduct(p - a, d) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + d * t - p;
    return QPointF::dotProduct(q, q);
}

// The power of a path's primitives as the drivers compute it: the layer's
// base power plus the path's share of the span, scaled per vertex.
struct PowerRule {
    float base = 100.0f;
    float span = 0.0f;

    explicit PowerRule(const PathShape& path)
    {
        const CutSetting* layer = path.cutSetting;
        if (!layer)
            return;
        const SubLayer& params = layer->ConstParams();
        base = (layer->IsImage() && layer->ditherMode == Dither_Grayscale) ? params.minPower : 0.0f;
        span = path.powerScale * (params.maxPower - base);
    }
    // For a line ending at vertex v (its first control word holds the factor).
    float lineTo(const PathVert& v) const { return base + span * v.c0x; }
    float full() const { return base + span; }
};

} // namespace

void PreviewModel::clear()
{
    segmentLines.clear();
    travelLines.clear();
    travelBefore.clear();
    powers.clear();
    segmentShape.clear();
    segmentPrim.clear();
    entryList.clear();
    cutTotal = travelTotal = 0.0;
    low = QPointF(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    high = -low;
}

void PreviewModel::build(const QList<Shape*>& shapes, const std::optional<QPointF>& start, Curves curves)
{
    clear();
    headKnown = start.has_value();
    origin = head = start.value_or(QPointF());
    qsizetype primitives = 0;
    for (Shape* shape : shapes)
        if (shape && shape->GetType() == ShapeKind::Path)
            primitives += static_cast<PathShape*>(shape)->prims.size();
    segmentLines.reserve(2 * primitives);
    powers.reserve(primitives);
    segmentShape.reserve(primitives);
    segmentPrim.reserve(primitives);
    entryList.reserve(shapes.size());
    for (int i = 0; i < shapes.size(); ++i) {
        Entry entry;
        entry.firstSegment = segmentCount();
        Shape* shape = shapes.at(i);
        if (shape && shape->GetType() == ShapeKind::Path) {
            auto* path = static_cast<PathShape*>(shape);
            if (const CutSetting* layer = path->cutSetting) {
                entry.speed = layer->ConstParams().speed;
                entry.passes = std::max(1, layer->ConstParams().numPasses);
            }
            entry.closedLoop = path->IsClosedLoop();
            addPath(path, i, curves);
        }
        entry.segments = segmentCount() - entry.firstSegment;
        entryList.append(entry);
    }
}

void PreviewModel::addPath(Shape* shape, int entry, Curves curves)
{
    auto* path = static_cast<PathShape*>(shape);
    const auto& verts = path->verts;
    const qsizetype n = verts.size();
    const XForm world = path->GetWorldTransform();
    const bool identity = world.isIdentity();
    auto map = [&](const Point2& p) {
        const Point2 q = identity ? p : world.map(p);
        return QPointF(q.x, q.y);
    };
    const PowerRule power(*path);
    QList<Point2> flat;
    const auto& prims = path->prims;
    for (int k = 0; k < prims.size(); ++k) {
        const PathPrim& prim = prims.at(k);
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= n || prim.p1 >= n)
            continue; // the drivers refuse such a path as well
        const PathVert& a = verts.at(prim.p0);
        const PathVert& b = verts.at(prim.p1);
        if (prim.isBezier() && curves == Curves::Flattened) {
            flat.clear();
            flattenBezier(a.pos(), a.c0(), b.c1(), b.pos(), float(CurveTolerance), flat);
            for (qsizetype j = 1; j < flat.size(); ++j)
                addSegment(map(flat.at(j - 1)), map(flat.at(j)), power.full(), entry, k);
        } else {
            addSegment(map(a.pos()), map(b.pos()), prim.isBezier() ? power.full() : power.lineTo(b), entry, k);
        }
    }
}

void PreviewModel::addSegment(const QPointF& from, const QPointF& to, float power, int entry, int prim)
{
    if (!headKnown) {
        origin = head = from;
        headKnown = true;
    }
    if (from != head) {
        travelLines.append(head);
        travelLines.append(from);
        travelBefore.append(segmentCount());
        travelTotal += distance(head, from);
    }
    const double length = distance(from, to);
    cutTotal += length;
    segmentLines.append(from);
    segmentLines.append(length > 0.0 ? to : from + QPointF(DotLength, 0.0));
    powers.append(power);
    segmentShape.append(entry);
    segmentPrim.append(prim);
    head = to;
    for (const QPointF& p : {from, to}) {
        low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
        high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
    }
}

QRectF PreviewModel::bounds() const
{
    return segmentCount() > 0 ? QRectF(low, high) : QRectF();
}

qsizetype PreviewModel::travelsBefore(qsizetype segment) const
{
    return std::lower_bound(travelBefore.cbegin(), travelBefore.cend(), segment) - travelBefore.cbegin();
}

qsizetype PreviewModel::travelInto(qsizetype segment) const
{
    const qsizetype i = travelsBefore(segment);
    return i < travelCount() && travelBefore.at(i) == segment ? i : -1;
}

qsizetype PreviewModel::nearestSegment(const QPointF& point, double& distance) const
{
    qsizetype best = -1;
    double bestSq = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < segmentCount(); ++i) {
        const double d = distanceToSegmentSq(point, segmentLines.at(2 * i), segmentLines.at(2 * i + 1));
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    distance = std::sqrt(bestSq);
    return best;
}
