#include "undo/UndoArraySource.h"

#include "shapes/ArrayShape.h"

qsizetype takeArraySource(ArrayShape* array, Shape* shape)
{
    if (!array || !shape)
        return -1;
    const qsizetype index = array->sources.indexOf(shape);
    shape->arrayUser = nullptr;
    array->RemoveSource(shape, true);
    return index;
}

void giveArraySource(ArrayShape* array, Shape* shape, qsizetype index)
{
    if (!array || !shape)
        return;
    array->AddSource(shape, true, false);
    const qsizetype at = array->sources.indexOf(shape);
    if (index >= 0 && index < array->sources.size() && at != index)
        array->sources.move(at, index);
    shape->linksChanging();
    shape->arrayUser = array;
}
