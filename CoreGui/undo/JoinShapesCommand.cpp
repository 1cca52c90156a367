#include "undo/JoinShapesCommand.h"

#include "shapeops/ShapeJoiner.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"

bool joinShapes(ShapeJoiner& joiner, ProjectDocument* document)
{
    if (!joiner.run())
        return false;
    if (!joiner.undoable || (joiner.createdList.isEmpty() && joiner.consumedList.isEmpty()))
        return true;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Join shapes"));
    history.push(new UndoChangeSelection(joiner.finalList));
    history.push(new UndoAddNewShapes(document, joiner.createdList, joiner.commonArray, false));
    history.push(new UndoDeleteShapes(document, joiner.consumedList, false));
    history.endGroup();
    // The history owns the new paths now.
    joiner.createdList.clear();
    return true;
}
