#include "undo/UndoSelection.h"
#include "base/SeamRegistry.h"

#include "base/LaserEvent.h"

namespace {

UndoSelection* installed = nullptr; // GUI thread only

} // namespace

const SeamRegistration undoSelectionSeam("setUndoSelection", [] { return installed != nullptr; });

void ShapeListSelection::setSelection(const QList<Shape*>& shapes)
{
    const QList<Shape*> copy = shapes; // the argument may be our own list
    list.assign(copy);
    sendLaserEvent(LE_SelectionChanged);
}

void setUndoSelection(UndoSelection* selection)
{
    installed = selection;
}

UndoSelection* undoSelection()
{
    return installed;
}

QList<Shape*> selectedShapesForUndo()
{
    return installed ? installed->selectedShapes() : QList<Shape*>();
}

void selectForUndo(const QList<Shape*>& shapes)
{
    if (installed)
        installed->setSelection(shapes);
}
