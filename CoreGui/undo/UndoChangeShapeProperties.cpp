#include "undo/UndoChangeShapeProperties.h"

#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"

UndoChangeShapeProperties::UndoChangeShapeProperties(Shape* shape, int row, int valueType, double newValue,
                                                     bool notify)
    : row(row), notify(notify), valueType(valueType),
      newValue(valueType == FloatValue ? double(float(newValue)) : double(qint32(newValue)))
{
    record(shape);
    redo();
}

void UndoChangeShapeProperties::record(Shape* shape)
{
    shapes.append(shape);
    oldValues.append(valueOf(shape));
    if (shape->GetType() != ShapeKind::Group)
        return;
    for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
        record(static_cast<Shape*>(n));
}

double UndoChangeShapeProperties::valueOf(const Shape* shape) const
{
    if (valueType == FloatValue) {
        float f = 0.0f;
        shape->GetPropertyFloat(row, f);
        return f;
    }
    int i = 0;
    shape->GetPropertyInt(row, i);
    return i;
}

void UndoChangeShapeProperties::set(Shape* shape, double value) const
{
    if (valueType == FloatValue)
        shape->SetPropertyFloat(row, float(value));
    else
        shape->SetPropertyInt(row, int(value));
}

void UndoChangeShapeProperties::redo()
{
    for (Shape* s : std::as_const(shapes))
        set(s, newValue);
    announce();
}

void UndoChangeShapeProperties::undo()
{
    for (qsizetype i = 0; i < shapes.size(); ++i)
        set(shapes[i], oldValues[i]);
    announce();
}

void UndoChangeShapeProperties::announce() const
{
    if (!notify)
        return;
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}
