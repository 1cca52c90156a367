#include "shapes/RectShape.h"

#include "shapes/ShapePropertyInfo.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int RowCornerRadius = 5;

} // namespace

Shape* RectShape::Clone(CloneObserver* observer) const
{
    auto* copy = new RectShape;
    copyInto(*copy);
    copy->cornerRadius = cornerRadius;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

// In the order of the outline: (w, -h), (-w, -h), (-w, h), (w, h).
std::array<Point2, 4> RectShape::corners() const
{
    const float w = halfSize.x;
    const float h = halfSize.y;
    return {Point2(w, -h), Point2(-w, -h), Point2(-w, h), Point2(w, h)};
}

void RectShape::appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const
{
    const std::array<Point2, 4> c = corners();
    const float r = cornerRadius;
    if (r == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            verts.append(PathVert(c[i]));
            prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
        }
        return;
    }
    const float w = halfSize.x;
    const float h = halfSize.y;
    // A radius stored larger than the half sides (by a file, or before a
    // resize) still makes corners that fit.
    const float m = std::min({std::fabs(r), w, h});
    const Point2 v[8] = {{w - m, -h}, {m - w, -h}, {-w, m - h}, {-w, h - m},
                         {m - w, h},  {w - m, h},  {w, h - m},  {w, m - h}};
    for (int i = 0; i < 8; ++i) {
        const Point2 offset = (c[((i + 1) / 2) % 4] - v[i]) * kappa;
        const bool odd = i % 2 == 1;
        if (r > 0.0f) {
            const Point2 c0 = odd ? v[i] + offset : v[i] - offset;
            verts.append(PathVert(v[i], c0, v[i] + offset, true));
        } else {
            const Point2 turned = odd ? Point2(v[i].x + offset.y, v[i].y - offset.x)
                                      : Point2(v[i].x - offset.y, v[i].y + offset.x);
            verts.append(PathVert(v[i], turned, turned, false));
        }
        prims.append(PathPrim(odd ? PathPrim::Bezier : PathPrim::Line, i, (i + 1) % 8));
    }
}

void RectShape::afterOutline()
{
    updateBounds();
    outline->bounds = bounds;
    outline->cacheFlags &= quint8(~BoundsStale);
}

void RectShape::Update()
{
    const XForm world = GetWorldTransform();
    const std::array<Point2, 4> c = corners();
    bounds = Rect2(world.map(c[0]));
    for (const Point2& p : c)
        bounds.include(world.map(p));
    controlBounds = bounds;
}

void RectShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                bool ignoreFrameFlag)
{
    if (!countsForOutput(ignoreOutputFlag, ignoreFrameFlag))
        return;
    const XForm m = GetWorldTransform() * extra;
    for (const Point2& p : corners())
        grow(acc, started, m.map(p));
}

bool RectShape::kindRowInfo(int row, ShapePropertyInfo& info) const
{
    if (row != RowCornerRadius)
        return false;
    info.name = QCoreApplication::translate("RectangleShape", "Corner Radius");
    info.toolTip = QCoreApplication::translate("RectangleShape", "Sets the radius for curved corners on a rectangle");
    info.minimum = -FLT_MAX;
    return true;
}

bool RectShape::kindFloat(int row, float& value) const
{
    if (row != RowCornerRadius)
        return false;
    value = cornerRadius;
    return true;
}

bool RectShape::setKindFloat(int row, float value)
{
    if (row != RowCornerRadius)
        return false;
    if (value > 0.0f)
        value = std::min(std::min(value, halfSize.x), halfSize.y);
    else if (value < 0.0f)
        value = std::max(std::max(value, -halfSize.x), -halfSize.y);
    cornerRadius = value;
    return true;
}

void RectShape::keyPoints(const XForm& world, QList<SnapPoint>& points, int options)
{
    const float w = halfSize.x;
    const float h = halfSize.y;
    const Point2 mids[4] = {{0.0f, -h}, {0.0f, h}, {-w, 0.0f}, {w, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        SnapPoint s;
        if (!(options & SnapPoint::NoVertices)) {
            const Point2 p = world.map({(i % 2) ? w : -w, i >= 2 ? h : -h});
            s.x = p.x;
            s.y = p.y;
            s.kind = SnapPoint::Vertex;
            points.append(s);
        }
        if (!(options & SnapPoint::NoMidpoints)) {
            const Point2 p = world.map(mids[i]);
            s.x = p.x;
            s.y = p.y;
            s.kind = SnapPoint::Midpoint;
            points.append(s);
        }
    }
}
