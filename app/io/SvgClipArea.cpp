#include "io/SvgClipArea.h"

#include "shapeops/ShapeBoolean.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Curves become lines within this distance, as the boolean engine flattens them.
constexpr float kFlatness = 0.025f;
// The clipping library throws on a coordinate beyond its range (about 1.1e15 mm
// at our scale): a file's viewport or clip of absurd size is held to a
// thousand kilometres, far beyond any bed and well inside that range.
constexpr double kReachMm = 1.0e9;

ClipperLib::cInt toClipperUnits(float mm)
{
    const double held = std::isnan(mm) ? 0.0 : std::clamp(double(mm), -kReachMm, kReachMm);
    return ShapeBoolean::toClipper(float(held));
}

ClipperLib::IntPoint toClipper(const Point2& p)
{
    return {toClipperUnits(p.x), toClipperUnits(p.y)};
}

Point2 fromClipper(const ClipperLib::IntPoint& p)
{
    return {float(double(p.X) / ShapeBoolean::Scale), float(double(p.Y) / ShapeBoolean::Scale)};
}

// The line chains of the shape's flattened paths in document millimetres.
void collectChains(Shape* shape, ClipperLib::Paths& chains)
{
    QList<PathShape*> copies;
    shape->CollectPaths(copies, kFlatness, XForm::identity);
    for (PathShape* copy : std::as_const(copies)) {
        const XForm m = copy->GetWorldTransform();
        ClipperLib::Path chain;
        pathops::walkSubPaths(
            copy->prims, pathops::SubPathPrims::Lines,
            [&](const PathPrim& prim) { chain.push_back(toClipper(m.map(copy->verts[prim.p0].pos()))); },
            [&](const PathPrim& prim, bool) { chain.push_back(toClipper(m.map(copy->verts[prim.p1].pos()))); },
            [&](bool) {
                if (chain.size() > 1)
                    chains.push_back(chain);
                chain.clear();
            });
    }
    qDeleteAll(copies);
}

PathShape* pathOf(const ClipperLib::Path& points, bool closed)
{
    PathGeometry g;
    for (const ClipperLib::IntPoint& p : points)
        g.verts.append(PathVert(fromClipper(p)));
    const qint32 n = qint32(g.verts.size());
    for (qint32 i = 0; i + 1 < n; ++i)
        g.prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed)
        g.prims.append(PathPrim(PathPrim::Line, n - 1, 0));
    auto* path = new PathShape;
    path->setGeometry(std::move(g), true);
    path->invalidate();
    return path;
}

} // namespace

void SvgClipArea::unite(const ClipperLib::Paths& part, ClipperLib::PolyFillType rule)
{
    // The part alone under its rule, then joined to what is there (whose
    // polygons no longer overlap, so any rule reads them alike).
    try {
        ClipperLib::Clipper alone;
        alone.AddPaths(part, ClipperLib::ptSubject, true);
        ClipperLib::Paths filled;
        alone.Execute(ClipperLib::ctUnion, filled, rule, rule);
        ClipperLib::Clipper join;
        join.AddPaths(area, ClipperLib::ptSubject, true);
        join.AddPaths(filled, ClipperLib::ptClip, true);
        ClipperLib::Paths joined;
        join.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        area = std::move(joined);
    } catch (const ClipperLib::clipperException&) {
        refused = true; // coordinates are held in range: a fault of the library's own
    }
}

void SvgClipArea::add(const QList<Shape*>& outlines, FillRule rule)
{
    ClipperLib::Paths part;
    for (Shape* shape : outlines)
        collectChains(shape, part);
    if (!part.empty())
        unite(part, rule == FillRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero);
}

void SvgClipArea::addPolygon(const QList<Point2>& corners)
{
    ClipperLib::Path polygon;
    for (const Point2& p : corners)
        polygon.push_back(toClipper(p));
    unite({polygon}, ClipperLib::pftNonZero);
}

bool SvgClipArea::holds(const Rect2& box) const
{
    if (area.empty())
        return false;
    // A box on the edge (within a micrometre) lies inside; the box of a
    // straight line keeps a sliver of area to test.
    constexpr float margin = 0.001f;
    auto span = [](float from, float size) {
        return size > 4.0f * margin ? std::pair(from + margin, from + size - margin)
                                    : std::pair(from + size / 2.0f - margin / 4.0f, from + size / 2.0f + margin / 4.0f);
    };
    const auto [left, right] = span(box.x, box.w);
    const auto [bottom, top] = span(box.y, box.h);
    const ClipperLib::Path corners{toClipper(Point2(left, bottom)), toClipper(Point2(right, bottom)),
                                   toClipper(Point2(right, top)), toClipper(Point2(left, top))};
    try {
        ClipperLib::Clipper outside;
        outside.AddPath(corners, ClipperLib::ptSubject, true);
        outside.AddPaths(area, ClipperLib::ptClip, true);
        ClipperLib::Paths rest;
        outside.Execute(ClipperLib::ctDifference, rest, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return rest.empty();
    } catch (const ClipperLib::clipperException&) {
        return false;
    }
}

std::unique_ptr<GroupShape> SvgClipArea::outlines() const
{
    if (area.empty())
        return nullptr;
    auto group = std::make_unique<GroupShape>();
    for (const ClipperLib::Path& polygon : area)
        group->AddChild(pathOf(polygon, true), false);
    return group;
}

QList<PathShape*> SvgClipArea::cutOpen(Shape* shape) const
{
    ClipperLib::Paths lines;
    collectChains(shape, lines);
    QList<PathShape*> parts;
    if (lines.empty() || area.empty())
        return parts;
    ClipperLib::Paths inside;
    try {
        ClipperLib::Clipper cut;
        cut.AddPaths(lines, ClipperLib::ptSubject, false);
        cut.AddPaths(area, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        cut.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::OpenPathsFromPolyTree(tree, inside);
    } catch (const ClipperLib::clipperException&) {
        return parts;
    }
    for (const ClipperLib::Path& line : inside) {
        if (line.size() > 1)
            parts.append(pathOf(line, false));
    }
    return parts;
}
