#include "shapes/ShapeTabState.h"

#include "shapes/Shape.h"

namespace {

constexpr quint8 tabBits = Shape::TabsAManual | Shape::TabsBActive | Shape::TabsBManual;

} // namespace

ShapeTabState ShapeTabState::of(const Shape* shape)
{
    return {shape->tabsA, shape->tabsB, quint8(shape->stateFlags & tabBits)};
}

void ShapeTabState::restore(Shape* shape) const
{
    shape->tabsA = tabsA;
    shape->tabsB = tabsB;
    shape->stateFlags = quint8((shape->stateFlags & ~tabBits) | bits);
    shape->MarkDirty();
}

bool hasManualTabs(const Shape* shape)
{
    const quint8 manual = (shape->stateFlags & Shape::TabsBActive) ? Shape::TabsBManual : Shape::TabsAManual;
    return shape->stateFlags & manual;
}
