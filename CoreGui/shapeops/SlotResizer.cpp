#include "shapeops/SlotResizer.h"

#include "shapes/OutlineShape.h"
#include "shapes/path/PathShape.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

// The right-hand normal of v, as the resize moves a side.
Point2 perp(const Point2& v)
{
    return {v.y, -v.x};
}

// The chains closed by position only: their first vertex mapped to their
// last, which repeats it, and the other way round. The two count as one
// point, and move together or the outline opens.
QHash<int, int> positionTwins(const PathShape& path)
{
    QHash<int, int> twins;
    const qsizetype c = path.prims.size();
    qsizetype first = 0;
    for (qsizetype i = 0; i < c; ++i) {
        if (i + 1 < c && path.prims[i + 1].p0 == path.prims[i].p1)
            continue;
        const int start = path.prims[first].p0;
        const int end = path.prims[i].p1;
        if (start != end && path.verts.at(start).samePosition(path.verts.at(end))) {
            twins.insert(start, end);
            twins.insert(end, start);
        }
        first = i + 1;
    }
    return twins;
}

// The four points of the U around primitive j, in world coordinates, when its
// neighbours chain onto it by vertex index (or through a position twin) and
// are straight lines.
bool uPoints(const PathShape& path, const QHash<int, int>& twins, const XForm& world, int j,
             std::array<Point2, 4>& p)
{
    const qsizetype c = path.prims.size();
    const PathPrim& prev = path.prims.at((j + c - 1) % c);
    const PathPrim& mid = path.prims.at(j);
    const PathPrim& next = path.prims.at((j + 1) % c);
    const auto chained = [&](int end, int start) { return end == start || twins.value(end, -1) == start; };
    if (!chained(prev.p1, mid.p0) || !chained(mid.p1, next.p0) || prev.isBezier() || next.isBezier())
        return false;
    p = {world.map(path.verts.at(prev.p0).pos()), world.map(path.verts.at(mid.p0).pos()), world.map(path.verts.at(mid.p1).pos()),
         world.map(path.verts.at(next.p1).pos())};
    return true;
}

// Twice the signed area of the quadrilateral.
float shoelace(const std::array<Point2, 4>& p)
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Point2& a = p[size_t(i)];
        const Point2& b = p[size_t((i + 1) % 4)];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

} // namespace

SlotResizer::SlotResizer()
{
    tree.logTiming = true;
    tree.markShapes = true;
    tree.includeOpen = true;
    tree.skipNesting = false;
    tree.vertexOnlyTest = false;
}

void SlotResizer::setShapes(const QList<Shape*>& selection, ProgressReporter* progress, int from, int to)
{
    shapes.clear();
    tree.clear();
    QList<Shape*> pathForms;
    for (Shape* shape : selection) {
        const ShapeKind kind = shape->GetType();
        if (kind != ShapeKind::Path && kind != ShapeKind::Rect)
            continue;
        shapes.append(shape);
        if (PathShape* path = shape->GetPath())
            pathForms.append(path);
    }
    tree.build(pathForms, false, false, true, progress, from, to);
}

void SlotResizer::setMode(SlotMode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    findSlots();
}

void SlotResizer::setTolerance(float newTolerance, float minimum)
{
    tolerance = newTolerance;
    minimumSize = minimum;
}

void SlotResizer::findSlots()
{
    matches.clear();
    for (Shape* shape : shapes) {
        PathShape* path = shape->GetPath();
        const PathTreeNode* node = path ? tree.nodeOf(path) : nullptr;
        // An outline that returns to its start through an end vertex of its
        // own (closed by position only, as drawn or imported) has an inside too.
        if (!node || !(node->closed || path->IsClosedLoop()) || node->area == 0.0f)
            continue;
        const bool negativeArea = node->area < 0.0f;
        float sign = negativeArea ? -1.0f : 1.0f;
        if (mode == SlotMode::TabHeight)
            sign = -sign;
        if (matchRectangle(shape, negativeArea))
            continue;
        if (shape->GetType() == ShapeKind::Path)
            findUShapes(shape, sign, negativeArea);
    }
}

void SlotResizer::findUShapes(Shape* shape, float sign, bool negativeArea)
{
    const PathShape& path = *shape->GetPath();
    const XForm world = shape->GetWorldTransform();
    const int c = int(path.prims.size());
    const QHash<int, int> twins = positionTwins(path);
    for (int j = 0; j < c; ++j) {
        std::array<Point2, 4> p;
        if (!uPoints(path, twins, world, j, p))
            continue;
        // A notch turns against the outline's direction, a tab with it.
        if (!(shoelace(p) * sign < 0.0f))
            continue;
        const float a = (p[1] - p[0]).length();
        const float m = (p[2] - p[1]).length();
        const float b = (p[3] - p[2]).length();
        if (a < minimumLength || m < minimumLength || b < minimumLength)
            continue;
        if (std::fabs(dot((p[3] - p[2]) * (1.0f / b), (p[1] - p[0]) * (1.0f / a)) + 1.0f) > oppositeTolerance)
            continue;
        SlotMatch match{shape, j, false, negativeArea, false, 1.0f};
        if (mode == SlotMode::SlotWidth) {
            if (std::fabs(m - oldSize) <= tolerance)
                matches.append(match);
        } else if (std::fabs(a - oldSize) <= tolerance && std::fabs(b - oldSize) <= tolerance) {
            match.sidesMatched = true;
            matches.append(match);
        }
    }
}

bool SlotResizer::matchRectangle(Shape* shape, bool negativeArea)
{
    if (shape->GetType() == ShapeKind::Path)
        return matchDrawnRectangle(shape, negativeArea);
    if (shape->GetType() != ShapeKind::Rect)
        return false;
    if (mode != SlotMode::SlotWidth)
        return true;
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    shape->GetWorldTransform().decompose(angle, translation, scale, shear);
    if (std::fabs(shear) > shearTolerance)
        return true;
    const Point2 half = static_cast<OutlineShape*>(shape)->GetSize();
    const float w = 2.0f * half.x * scale.x;
    const float h = 2.0f * half.y * scale.y;
    if (w == 0.0f || h == 0.0f)
        return true;
    SlotMatch match{shape, 0, false, negativeArea, true, 1.0f};
    if (std::fabs(std::fabs(w) - oldSize) <= tolerance) {
        match.scale = std::fabs(newSize / w);
    } else if (std::fabs(std::fabs(h) - oldSize) <= tolerance) {
        match.index = 1;
        match.scale = std::fabs(newSize / h);
    } else {
        return true;
    }
    matches.append(match);
    return true;
}

bool SlotResizer::matchDrawnRectangle(Shape* shape, bool negativeArea)
{
    PathShape& path = *shape->GetPath();
    if (path.verts.size() != 4 || path.prims.size() != 4 || !shape->IsClosed())
        return false;
    const XForm world = shape->GetWorldTransform();
    std::array<Point2, 4> corner;
    for (int i = 0; i < 4; ++i)
        corner[size_t(i)] = world.map(path.verts.at(i).pos());
    std::array<float, 4> side{};
    for (int i = 0; i < 4; ++i) {
        const Point2& here = corner[size_t(i)];
        const Point2 toNext = corner[size_t((i + 1) % 4)] - here;
        const Point2 toPrevious = corner[size_t((i + 3) % 4)] - here;
        if (std::fabs(dot(toNext.normalized(), toPrevious.normalized())) > squareTolerance)
            return true;
        side[size_t(i)] = toNext.length();
    }
    if (std::fabs(side[0] - side[2]) > tolerance || std::fabs(side[1] - side[3]) > tolerance)
        return true;
    const float u = (side[0] + side[2]) / 2.0f;
    const float v = (side[1] + side[3]) / 2.0f;
    const bool uMatches = std::fabs(u - oldSize) <= tolerance;
    if (!uMatches && std::fabs(v - oldSize) > tolerance)
        return false;
    if (mode != SlotMode::SlotWidth)
        return true;
    SlotMatch match{shape, uMatches ? 0 : 1, false, negativeArea, true, newSize / (uMatches ? u : v)};
    matches.append(match);
    return true;
}

namespace {

// The clones of one resize run, one per shape, made on first use.
class CloneSet
{
public:
    Shape* cloneOf(Shape* shape)
    {
        Shape*& clone = clones[shape];
        if (!clone)
            clone = shape->Clone();
        return clone;
    }
    Shape* value(Shape* shape) const { return clones.value(shape); }
    bool isEmpty() const { return clones.isEmpty(); }

private:
    QHash<Shape*, Shape*> clones;
};

// Sets both sides of the axis to the new length, each about its own centre.
void resizeDrawnRectangle(PathShape& clone, const XForm& world, int axis, float newSize)
{
    std::array<Point2, 4> p;
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = world.map(clone.verts.at(i).pos());
    for (int side = axis; side < 4; side += 2) {
        Point2& a = p[size_t(side)];
        Point2& b = p[size_t((side + 1) % 4)];
        const float l = (b - a).length();
        const Point2 d = (a - b).normalized();
        const Point2 shift = d * ((newSize - l) / 2.0f);
        a = a + shift;
        b = b - shift;
    }
    const XForm back = world.inverted();
    clone.editGeometry(false, [&](PathGeometry& g) {
        for (int i = 0; i < 4; ++i) {
            g.verts[i].vx = back.map(p[size_t(i)]).x;
            g.verts[i].vy = back.map(p[size_t(i)]).y;
        }
    });
}

void resizeU(PathShape& clone, const XForm& world, const SlotMatch& match, float newSize)
{
    const QHash<int, int> twins = positionTwins(clone);
    std::array<Point2, 4> p;
    if (!uPoints(clone, twins, world, match.index, p))
        return;
    if (match.sidesMatched) {
        p[1] = p[0] + (p[1] - p[0]).normalized() * newSize;
        p[2] = p[3] + (p[2] - p[3]).normalized() * newSize;
    } else {
        float t = 0.0f;
        float m = (p[1].lineDistance(p[2], p[3], t) - newSize) / 2.0f;
        if (match.negativeArea)
            m = -m;
        const Point2 in = perp((p[1] - p[0]).normalized()) * m;
        const Point2 out = perp((p[3] - p[2]).normalized()) * m;
        p[0] = p[0] + in;
        p[1] = p[1] + in;
        p[2] = p[2] + out;
        p[3] = p[3] + out;
    }
    const qsizetype c = clone.prims.size();
    const PathPrim prev = clone.prims.at((match.index + c - 1) % c);
    const PathPrim mid = clone.prims.at(match.index);
    const PathPrim next = clone.prims.at((match.index + 1) % c);
    const std::array<int, 4> vertex{prev.p0, mid.p0, mid.p1, next.p1};
    std::array<int, 4> twin;
    for (size_t i = 0; i < 4; ++i)
        twin[i] = twins.value(vertex[i], -1);
    const XForm back = world.inverted();
    clone.editGeometry(false, [&](PathGeometry& g) {
        for (size_t i = 0; i < 4; ++i) {
            const Point2 local = back.map(p[i]);
            for (int moved : {vertex[i], twin[i]}) {
                if (moved < 0)
                    continue;
                g.verts[moved].vx = local.x;
                g.verts[moved].vy = local.y;
            }
        }
    });
}

} // namespace

bool resizeSlots(const SlotResizer& model, QList<Shape*>& output)
{
    CloneSet clones;
    for (const SlotMatch& match : model.matches) {
        const XForm world = match.shape->GetWorldTransform();
        Shape* clone = clones.cloneOf(match.shape);
        if (match.isRectangle && clone->GetType() == ShapeKind::Rect) {
            auto* rect = static_cast<OutlineShape*>(clone);
            (match.index == 1 ? rect->halfSize.y : rect->halfSize.x) *= match.scale;
            rect->BuildOutline();
        } else if (match.isRectangle) {
            resizeDrawnRectangle(*clone->GetPath(), world, match.index, model.newSize);
        } else {
            resizeU(*clone->GetPath(), world, match, model.newSize);
        }
        clone->invalidate();
    }
    for (Shape* shape : model.shapes) {
        Shape* clone = clones.value(shape);
        output.append(clone ? clone : shape);
    }
    return !clones.isEmpty();
}
