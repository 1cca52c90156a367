#include "undo/UndoGenerateTangentCircle.h"

#include "undo/UndoWindowHooks.h"

void UndoGenerateTangentCircle::undo()
{
    selectToolForUndo(SelectionTool);
}

void UndoGenerateTangentCircle::redo()
{
    selectToolForUndo(TangentCircleTool);
}
