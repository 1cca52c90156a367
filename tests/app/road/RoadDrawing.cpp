#include "app/road/RoadDrawing.h"

#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr float placeTolerance = 0.01f;  // mm, how far a burnt end may lie from the drawing
constexpr float fineFlatness = 0.001f;   // mm, the reference outlines' chord error
constexpr float levelTolerance = 0.001f; // mm, the rise a raster row may have

double length(const Point2& a, const Point2& b)
{
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}

double segmentDistance(const Point2& p, const Point2& a, const Point2& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double span = dx * dx + dy * dy;
    const double t = span > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

QString describe(const rs274::BurningMove& move)
{
    return QStringLiteral("(%1, %2) -> (%3, %4) F%5 S%6")
        .arg(move.from.x)
        .arg(move.from.y)
        .arg(move.to.x)
        .arg(move.to.y)
        .arg(move.feed)
        .arg(move.power);
}

} // namespace

RoadDrawing RoadDrawing::of(ProjectDocument& document)
{
    RoadDrawing drawing;
    QList<Shape*> shapes;
    for (MinNode* node = document.shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        if (shape->GetType() == ShapeKind::Group)
            shapes.append(static_cast<GroupShape*>(shape)->FlattenChildren());
        else
            shapes.append(shape);
    }
    for (Shape* shape : shapes) {
        Item item{shape, shape->cutSetting, {}};
        const std::unique_ptr<PathShape> outline(shape->ToFlattenedPath(fineFlatness, XForm()));
        if (outline)
            for (const PathPrim& prim : outline->prims.items())
                item.segments.append({outline->verts.at(prim.p0).pos(), outline->verts.at(prim.p1).pos()});
        drawing.items.append(item);
    }
    return drawing;
}

QList<CutSetting*> RoadDrawing::layers() const
{
    QList<CutSetting*> out;
    for (const Item& item : items)
        if (!out.contains(item.layer))
            out.append(item.layer);
    return out;
}

CutSetting* RoadDrawing::layerOf(ShapeKind kind) const
{
    for (const Item& item : items)
        if (item.shape->GetType() == kind)
            return item.layer;
    return nullptr;
}

CutSetting* RoadDrawing::pathLayerOtherThan(const CutSetting* other) const
{
    for (const Item& item : items)
        if (item.shape->GetType() == ShapeKind::Path && item.layer != other)
            return item.layer;
    return nullptr;
}

int RoadDrawing::bitmapCount() const
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const Item& item) { return item.shape->GetType() == ShapeKind::Bitmap; }));
}

double RoadDrawing::outlineLength(const CutSetting* layer) const
{
    double total = 0.0;
    for (const Item& item : items)
        if (item.layer == layer)
            for (const auto& [a, b] : item.segments)
                total += length(a, b);
    return total;
}

double RoadDrawing::distanceTo(const Item& item, const Point2& p)
{
    double nearest = std::numeric_limits<double>::max();
    for (const auto& [a, b] : item.segments)
        nearest = std::min(nearest, segmentDistance(p, a, b));
    return nearest;
}

bool RoadDrawing::onOutline(const CutSetting* layer, const Point2& p, float tolerance) const
{
    return std::any_of(items.cbegin(), items.cend(), [&](const Item& item) {
        return item.layer == layer && distanceTo(item, p) <= tolerance;
    });
}

bool RoadDrawing::insideFilled(const CutSetting* layer, const Point2& p) const
{
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const Item& item) { return item.layer == layer && item.shape->ContainsPoint(p); });
}

bool RoadDrawing::insideImage(const Point2& p) const
{
    for (const Item& item : items) {
        if (item.shape->GetType() != ShapeKind::Bitmap || item.segments.isEmpty())
            continue;
        Rect2 bounds(item.segments.first().first);
        for (const auto& [a, b] : item.segments) {
            bounds.include(a);
            bounds.include(b);
        }
        if (bounds.contains(p, placeTolerance))
            return true;
    }
    return false;
}

RoadDrawing::Match RoadDrawing::match(const QList<rs274::BurningMove>& moves, const CutSetting* lineLayer,
                                      const CutSetting* fillLayer) const
{
    // A chord of a flattened curve leaves it by at most the output tolerance.
    const float chordTolerance = outputTolerance() + placeTolerance;
    Match result;
    for (const rs274::BurningMove& move : moves) {
        const Point2 middle((move.from.x + move.to.x) / 2.0f, (move.from.y + move.to.y) / 2.0f);
        const bool level = std::abs(move.to.y - move.from.y) <= levelTolerance;
        if (onOutline(lineLayer, move.from, placeTolerance) && onOutline(lineLayer, move.to, placeTolerance) &&
            onOutline(lineLayer, middle, chordTolerance)) {
            ++result.lineMoves;
            result.lineLength += length(move.from, move.to);
            result.lineFeeds.append(move.feed);
            result.linePowers.append(move.power);
        } else if (level && onOutline(fillLayer, move.from, placeTolerance) &&
                   onOutline(fillLayer, move.to, placeTolerance) && insideFilled(fillLayer, middle)) {
            ++result.fillMoves;
        } else if (level && insideImage(move.from) && insideImage(move.to)) {
            ++result.imageMoves;
        } else {
            result.unplaced.append(describe(move));
        }
    }
    return result;
}
