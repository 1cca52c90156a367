#include "arrange/ArrangeSelection.h"

#include "shapes/Shape.h"

namespace {

bool isLocked(const Shape* shape)
{
    return shape->stateFlags & Shape::Locked;
}

} // namespace

QList<Shape*> collectUnlockedShapes(const QList<Shape*>& selection)
{
    QList<Shape*> result;
    for (Shape* shape : selection) {
        if (!isLocked(shape))
            result.append(shape);
    }
    return result;
}

QList<Shape*> collectArrangeShapes(const QList<Shape*>& selection, bool keepFirst, bool keepLast)
{
    QList<Shape*> result;
    if (keepFirst && !selection.isEmpty() && isLocked(selection.first()))
        result.append(selection.first());
    result.append(collectUnlockedShapes(selection));
    if (keepLast && selection.size() > 1 && isLocked(selection.last()))
        result.append(selection.last());
    return result;
}

QList<Shape*> collectAlignShapes(const QList<Shape*>& selection)
{
    QList<Shape*> result = collectUnlockedShapes(selection);
    const qsizetype lockedCount = selection.size() - result.size();
    if (lockedCount == 1) {
        for (Shape* shape : selection) {
            if (isLocked(shape))
                result.append(shape);
        }
    }
    return result;
}
