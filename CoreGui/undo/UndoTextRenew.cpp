#include "undo/UndoTextRenew.h"

#include "shapes/Shape.h"

void renewText(Shape* text)
{
    if (!text)
        return;
    text->invalidate();
    text->invalidateOwner();
}
