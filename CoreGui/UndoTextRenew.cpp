#include "UndoTextRenew.h"

#include "Shape.h"

void renewText(Shape* text)
{
    if (!text)
        return;
    text->invalidate();
    text->invalidateOwner();
}
