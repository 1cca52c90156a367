#include "undo/UndoMoveShapes.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoClock.h"
#include "undo/UndoTransformRule.h"

UndoMoveShapes::UndoMoveShapes(const QList<Shape*>& shapes, const Point2& delta)
    : shapes(shapes), delta(delta), stamp(undoClockMs())
{
    redo();
}

UndoMoveShapes::UndoMoveShapes(Shape* shape, const Point2& delta) : UndoMoveShapes(QList<Shape*>{shape}, delta) {}

void UndoMoveShapes::apply(const Point2& offset) const
{
    for (Shape* s : shapes) {
        if (s && !transformPassesOver(s))
            s->Translate(offset);
    }
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}

bool UndoMoveShapes::mergeWith(UndoNode* previous)
{
    if (!previous || previous->typeId() != UndoType_MoveShapes)
        return false;
    auto* p = static_cast<UndoMoveShapes*>(previous);
    if (!withinUndoMergeWindow(p->stamp, stamp) || p->shapes.size() != shapes.size())
        return false;
    for (Shape* s : std::as_const(shapes)) {
        if (!p->shapes.contains(s))
            return false;
    }
    delta = {p->delta.x + delta.x, p->delta.y + delta.y};
    return true;
}
