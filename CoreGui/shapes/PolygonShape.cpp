#include "shapes/PolygonShape.h"

#include "shapes/ShapePropertyInfo.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int RowSides = 5;

} // namespace

Shape* PolygonShape::Clone(CloneObserver* observer) const
{
    auto* copy = new PolygonShape;
    copyInto(*copy);
    copy->sides = sides;
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

Point2 PolygonShape::corner(int i) const
{
    const float angle = (float(i) + 0.5f) * 6.2831855f / float(sides);
    return {std::sin(angle) * halfSize.x, std::cos(angle) * halfSize.y};
}

void PolygonShape::appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const
{
    for (int i = 0; i < sides; ++i) {
        verts.append(PathVert(corner(i)));
        prims.append(PathPrim(PathPrim::Line, i, (i + 1) % sides));
    }
}

void PolygonShape::afterOutline()
{
    updateBounds();
    outline->bounds = bounds;
    outline->cacheFlags &= quint8(~BoundsStale);
}

void PolygonShape::Update()
{
    const XForm world = GetWorldTransform();
    bounds = Rect2(world.map({0.0f, 0.0f}));
    for (int i = 0; i < sides; ++i)
        bounds.include(world.map(corner(i)));
    controlBounds = bounds;
}

void PolygonShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                   bool ignoreFrameFlag)
{
    addCentredOutputBounds(extra, acc, started, ignoreOutputFlag, ignoreFrameFlag, [this](const XForm& m, auto add) {
        for (int i = 0; i < sides; ++i)
            add(m.map(corner(i)));
    });
}

bool PolygonShape::kindRowInfo(int row, ShapePropertyInfo& info) const
{
    if (row != RowSides)
        return false;
    info.name = QCoreApplication::translate("PolygonShape", "Sides", "Number of sides");
    info.kind = PropertyInt;
    info.minimum = 3;
    info.maximum = 40;
    info.step = 1;
    return true;
}

bool PolygonShape::kindInt(int row, int& value) const
{
    if (row != RowSides)
        return false;
    value = sides;
    return true;
}

bool PolygonShape::setKindInt(int row, int value)
{
    if (row != RowSides)
        return false;
    sides = value;
    return true;
}
