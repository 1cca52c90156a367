#include "undo/UndoDraggedValue.h"

#include "base/LaserEvent.h"
#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"

namespace {

void announceNewOutline(Shape* s)
{
    s->invalidate();
    s->invalidateOwner();
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

} // namespace

UndoChangePolygonSides::UndoChangePolygonSides(PolygonShape* polygon, int sides)
    : UndoDraggedValue(polygon, polygon->sides, sides)
{
    redo();
}

void UndoChangePolygonSides::setValue(int sides)
{
    shape->sides = sides;
    announceNewOutline(shape);
}

UndoChangeRectCornerRadius::UndoChangeRectCornerRadius(RectShape* rect, float radius)
    : UndoDraggedValue(rect, rect->cornerRadius, radius)
{
    redo();
}

QString UndoChangeRectCornerRadius::name() const
{
    return newValue != 0.0f ? QStringLiteral("Set corner radius") : QStringLiteral("Clear corner radius");
}

void UndoChangeRectCornerRadius::setValue(float radius)
{
    shape->cornerRadius = radius;
    announceNewOutline(shape);
}
