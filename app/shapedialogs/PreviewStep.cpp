#include "shapedialogs/PreviewStep.h"

#include "undo/UndoHistory.h"

void PreviewStep::mark()
{
    newestAtMark = history.newestUndo();
    countAtMark = int(history.undoList().count);
}

bool PreviewStep::adopt()
{
    const UndoNode* newest = history.newestUndo();
    const bool added = newest && newest != newestAtMark && int(history.undoList().count) == countAtMark + 1;
    step = added ? newest : nullptr;
    return added;
}

void PreviewStep::takeBack()
{
    if (!step)
        return;
    step = nullptr;
    history.undo();
    history.clearRedo();
}
