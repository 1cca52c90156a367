#include "shapedialogs/PreviewStep.h"

#include "undo/UndoHistory.h"

bool PreviewStep::record(const std::function<bool()>& operation)
{
    const UndoNode* before = history.newestUndo();
    const int countBefore = int(history.undoList().count);
    history.beginGroup();
    const bool succeeded = operation();
    history.endGroupApart();
    const UndoNode* newest = history.newestUndo();
    const bool added = newest && newest != before && int(history.undoList().count) == countBefore + 1;
    step = succeeded && added ? newest : nullptr;
    return step != nullptr;
}

void PreviewStep::takeBack()
{
    if (!step)
        return;
    step = nullptr;
    history.undo();
    history.clearRedo();
}
