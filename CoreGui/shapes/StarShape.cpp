#include "shapes/StarShape.h"

#include "shapes/ShapePropertyInfo.h"

#include <QCoreApplication>

#include <cmath>

namespace {

enum Row { RowPoints = 5, RowBulge = 6, RowRatio = 7, RowRatio2 = 8 };

void fractionRow(ShapePropertyInfo& info, const char* context, const char* name)
{
    info.name = QCoreApplication::translate(context, name);
    info.kind = PropertyFloat;
    info.maximum = 1.0f;
    info.step = 0.05f;
}

} // namespace

void StarShape::copyStar(StarShape& copy) const
{
    copyInto(copy);
    copy.ratio = ratio;
    copy.bulge = bulge;
    copy.points = points;
}

Shape* StarShape::Clone(CloneObserver* observer) const
{
    auto* copy = new StarShape;
    copyStar(*copy);
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

Shape* DualStarShape::Clone(CloneObserver* observer) const
{
    auto* copy = new DualStarShape;
    copyStar(*copy);
    copy->ratio2 = ratio2;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

float DualStarShape::radiusFactor(int i) const
{
    if (i % 2 == 1)
        return ratio;
    return i % 4 == 0 ? 1.0f : ratio2;
}

void StarShape::appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const
{
    const int n = vertexCount();
    if (n <= 0)
        return;
    const float step = 6.2831855f / float(n);
    for (int i = 0; i < n; ++i) {
        const float angle = float(i) * step;
        const float f = radiusFactor(i);
        verts.append(PathVert(Point2(std::sin(angle) * halfSize.x * f, -std::cos(angle) * halfSize.y * f)));
    }
    const PathPrim::Type type = bulge == 0.0f ? PathPrim::Line : PathPrim::Bezier;
    for (int i = 0; i < n; ++i)
        prims.append(PathPrim(type, i, (i + 1) % n));
    if (bulge == 0.0f)
        return;
    // Tips first: a tangent across the tip, as long as the bulge asks.
    for (int i = 0; i < n; i += 2) {
        PathVert& v = verts[i];
        const Point2 p = v.pos();
        const Point2 tangent = Point2(p.y, -p.x).normalized();
        const float s = (verts[(i + 2) % n].pos() - p).length();
        const float k = bulge * 0.5f * s;
        const Point2 c0 = p - tangent * k;
        const Point2 c1 = p + tangent * k;
        v.c0x = c0.x;
        v.c0y = c0.y;
        v.c1x = c1.x;
        v.c1y = c1.y;
    }
    // Inner vertices aim a third of the way (0.33) at the tips' handles.
    for (int i = 1; i < n; i += 2) {
        PathVert& v = verts[i];
        const Point2 q = v.pos();
        const Point2 c0 = q + (verts[(i + 1) % n].c1() - q) * 0.33f;
        const Point2 c1 = q + (verts[(i - 1 + n) % n].c0() - q) * 0.33f;
        v.c0x = c0.x;
        v.c0y = c0.y;
        v.c1x = c1.x;
        v.c1y = c1.y;
    }
}

void StarShape::afterOutline()
{
    outline->cacheFlags |= BoundsStale | ControlBoundsStale;
    outline->transform = transform;
    outline->Update();
}

void StarShape::Update()
{
    PathShape* path = GetPath();
    if (!path)
        return;
    path->transform = GetWorldTransform();
    path->Update();
    bounds = path->bounds;
    controlBounds = path->controlBounds;
}

void StarShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                bool ignoreFrameFlag)
{
    if (!countsForOutput(ignoreOutputFlag, ignoreFrameFlag))
        return;
    PathShape* path = GetPath();
    if (!path)
        return;
    path->transform = GetWorldTransform();
    path->AddOutputBoundsWith(cutSetting, extra, acc, started, ignoreOutputFlag, ignoreFrameFlag);
}

bool StarShape::kindRowInfo(int row, ShapePropertyInfo& info) const
{
    const char* context = rowContext();
    switch (row) {
    case RowPoints:
        info.name = QCoreApplication::translate(context, "Points", "Number of points");
        info.kind = PropertyInt;
        info.minimum = 3;
        info.maximum = 40;
        info.step = 1;
        return true;
    case RowBulge:
        fractionRow(info, context, "Bulge");
        return true;
    case RowRatio:
        fractionRow(info, context, "Ratio");
        return true;
    default:
        return false;
    }
}

bool DualStarShape::kindRowInfo(int row, ShapePropertyInfo& info) const
{
    if (row != RowRatio2)
        return StarShape::kindRowInfo(row, info);
    fractionRow(info, rowContext(), "Ratio2");
    return true;
}

bool StarShape::kindFloat(int row, float& value) const
{
    if (row == RowBulge)
        value = bulge;
    else if (row == RowRatio)
        value = ratio;
    else
        return false;
    return true;
}

bool DualStarShape::kindFloat(int row, float& value) const
{
    if (row != RowRatio2)
        return StarShape::kindFloat(row, value);
    value = ratio2;
    return true;
}

bool StarShape::kindInt(int row, int& value) const
{
    if (row != RowPoints)
        return false;
    value = points;
    return true;
}

bool StarShape::setKindFloat(int row, float value)
{
    if (row == RowBulge)
        bulge = value;
    else if (row == RowRatio)
        ratio = value;
    else
        return false;
    return true;
}

bool DualStarShape::setKindFloat(int row, float value)
{
    if (row != RowRatio2)
        return StarShape::setKindFloat(row, value);
    ratio2 = value;
    return true;
}

bool StarShape::setKindInt(int row, int value)
{
    if (row != RowPoints)
        return false;
    points = value;
    return true;
}
