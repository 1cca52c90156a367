// The File menu's commands that write what the window shows: Export and the
// saving of the processed image of a bitmap and of the camera picture behind the design; and Show Notes, the
// project's notes.
#include "commands/Commands.h"

#include "canvas/SelectionSummary.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "dialogs/NotesDialog.h"
#include "canvas/EditWindow.h"
#include "files/SaveCommands.h"
#include "messages/MessageBoxes.h"

#include "job/RasterScanner.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>

namespace {

using C = const AppContext&;

bool oneBitmapSelected(C c)
{
    return oneSelectedAndToolAllows(c) && selectionSummary(c).allBitmaps[0];
}

// The selected bitmap as its layer engraves it, in the device's layout.
void saveProcessedBitmap(AppContext& context)
{
    const QList<Shape*>& selected = context.selection().list.shapes;
    auto* bitmap = selected.size() == 1 ? dynamic_cast<BitmapShape*>(selected.first()) : nullptr;
    if (!bitmap)
        return;
    RasterScanner scanner;
    QImage processed;
    renderProcessedBitmap(scanner, *bitmap, processed);
    if (processed.isNull()) {
        showCriticalMessage(QCoreApplication::translate("MainWindow", "Save Processed Bitmap"),
                            QCoreApplication::translate("MainWindow", "The image could not be processed."), false,
                            false, context.dialogParent());
        return;
    }
    saveBitmapFile(context.dialogParent(), context.preferences(), processed, QString());
}

bool canvasHoldsOverlay(C c)
{
    return c.canvas() && c.canvas()->backgroundOverlay();
}

// The camera picture behind the design, laid out as the device sees the bed.
void saveBackground(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        saveBackgroundCapture(context.dialogParent(), context.preferences(), canvas->backgroundOverlay());
}

void showNotes(AppContext& context)
{
    NotesDialog notes(context.project(), context.dialogParent());
    notes.exec();
}

} // namespace

QList<CommandRow> fileCommands()
{
    return {
        {"actionExport", exportShapes, projectOpen},
        {"actionSave_Processed_Bitmap", saveProcessedBitmap, oneBitmapSelected},
        {"action_ShowNotes", showNotes},
        {"actionSave_Background_Capture", saveBackground, canvasHoldsOverlay},
    };
}
