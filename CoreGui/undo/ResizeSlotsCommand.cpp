#include "undo/ResizeSlotsCommand.h"

#include "shapeops/SlotResizer.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"

bool applySlotResize(SlotResizer& model, ProjectDocument* document)
{
    QList<Shape*> output;
    if (!resizeSlots(model, output))
        return false;
    QList<Shape*> added;
    QList<Shape*> replaced;
    for (qsizetype i = 0; i < output.size(); ++i) {
        if (output[i] == model.shapes[i])
            continue;
        added.append(output[i]);
        replaced.append(model.shapes[i]);
    }
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Resize Slots"));
    history.push(new UndoAddNewShapes(document, added, nullptr, false));
    history.push(new UndoChangeSelection(output));
    history.push(new UndoDeleteShapes(document, replaced, false));
    history.endGroup();
    model.setShapes(output);
    model.findSlots();
    return true;
}
