#include "canvas/DraggedEdit.h"

#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"

void DraggedEdit::replace(const std::function<UndoNode*()>& make)
{
    dropPending();
    pending = make();
}

void DraggedEdit::commit(UndoHistory& history)
{
    if (pending)
        history.push(pending);
    pending = nullptr;
}

void DraggedEdit::cancel()
{
    dropPending();
}

void DraggedEdit::dropPending()
{
    if (!pending)
        return;
    pending->undo();
    delete pending;
    pending = nullptr;
}
