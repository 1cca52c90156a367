#include "UndoGenerateTangentCircle.h"

#include "UndoWindowHooks.h"

void UndoGenerateTangentCircle::undo()
{
    selectToolForUndo(SelectionTool);
}

void UndoGenerateTangentCircle::redo()
{
    selectToolForUndo(TangentCircleTool);
}
