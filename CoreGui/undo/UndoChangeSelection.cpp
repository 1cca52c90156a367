#include "undo/UndoChangeSelection.h"

#include "undo/UndoSelection.h"

UndoChangeSelection::UndoChangeSelection(const QList<Shape*>& newSelection)
    : newSelection(newSelection), oldSelection(selectedShapesForUndo())
{
    redo();
}

QString UndoChangeSelection::name() const
{
    if (newSelection.isEmpty())
        return QStringLiteral("Clear selection");
    return newSelection.size() == 1 ? QStringLiteral("Select object") : QStringLiteral("Select objects");
}

void UndoChangeSelection::undo()
{
    selectForUndo(oldSelection);
}

void UndoChangeSelection::redo()
{
    selectForUndo(newSelection);
}
