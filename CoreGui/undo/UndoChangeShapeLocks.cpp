#include "undo/UndoChangeShapeLocks.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"

namespace {

void setLocked(Shape* s, bool locked)
{
    s->stateFlags = locked ? quint8(s->stateFlags | Shape::Locked) : quint8(s->stateFlags & ~Shape::Locked);
}

void announce()
{
    sendLaserEvent(LE_ShapePropertiesChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
}

} // namespace

UndoChangeShapeLocks::UndoChangeShapeLocks(const QList<Shape*>& given, bool lock) : lock(lock)
{
    for (Shape* s : given) {
        const bool locked = s->stateFlags & Shape::Locked;
        if (locked != lock) {
            shapes.append(s);
            oldLocks.append(locked);
        }
    }
    redo();
}

void UndoChangeShapeLocks::redo()
{
    for (Shape* s : std::as_const(shapes))
        setLocked(s, lock);
    announce();
}

void UndoChangeShapeLocks::undo()
{
    for (qsizetype i = 0; i < shapes.size(); ++i)
        setLocked(shapes[i], oldLocks[i]);
    announce();
}
