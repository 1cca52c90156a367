#include "undo/UndoGroup.h"

void UndoGroup::undo()
{
    for (MinNode* n = children.head; n; n = n->next)
        static_cast<UndoNode*>(n)->undo();
}

void UndoGroup::redo()
{
    for (MinNode* n = children.tail; n; n = n->prev)
        static_cast<UndoNode*>(n)->redo();
}

bool UndoGroup::changesDocument() const
{
    for (MinNode* n = children.head; n; n = n->next)
        if (static_cast<UndoNode*>(n)->changesDocument())
            return true;
    return false;
}
