// The edit commands: undo and redo, delete, the boolean and path commands,
// locks, crops, and the selection commands.
#include "commands/Commands.h"

#include "canvas/EditWindow.h"
#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"

#include "base/LaserEvent.h"
#include "shapes/BitmapShape.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoClosePath.h"
#include "undo/UndoHistory.h"
#include "undo/UndoRemoveBackupPath.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using C = const AppContext&;

// One shape whose outline falls apart into several connected chains.
bool singleMultiChainOutline(C c)
{
    const QList<Shape*>& shapes = c.selection().list.shapes;
    if (shapes.size() != 1)
        return false;
    const PathShape* path = shapes.first()->GetPath();
    return path && path->HasMultipleSubpaths();
}

// Gaps up to this many millimetres are closed by "Close Path".
constexpr float ClosePathTolerance = 0.5f;

void closePaths(AppContext& context)
{
    UndoHistory& history = context.undo();
    history.beginGroup();
    // The window's translations keep their context.
    history.setGroupName(QCoreApplication::translate("MainWindow", "Close paths"));
    for (Shape* shape : context.selection().list.shapes) {
        if (shape->GetType() != ShapeKind::Path || (shape->stateFlags & Shape::Locked))
            continue;
        pushClosePath(static_cast<PathShape*>(shape), ClosePathTolerance);
    }
    history.endGroup();
}

// Texts converted to paths become texts again.
void removeBackupPaths(AppContext& context)
{
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Convert to Text"));
    for (Shape* shape : context.selection().list.shapes)
        if (shape->GetType() == ShapeKind::Text && static_cast<TextShape*>(shape)->backupPath)
            history.push(new UndoRemoveBackupPath(static_cast<TextShape*>(shape)));
    history.endGroup();
}

void refreshImage(AppContext& context)
{
    const QList<Shape*>& shapes = context.selection().list.shapes;
    if (shapes.isEmpty() || shapes.first()->GetType() != ShapeKind::Bitmap)
        return;
    auto* bitmap = static_cast<BitmapShape*>(shapes.first());
    // The path comes from the project file: only a regular file is opened, so
    // a FIFO or a device cannot block the window.
    if (!QFileInfo(bitmap->fileName).isFile())
        return;
    if (bitmap->LoadFile(bitmap->fileName))
        sendLaserEvent(LE_ShapesChanged);
}

// Through the canvas, so a tool's unfinished edit is taken back first.
void undoCommand(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        canvas->undo();
}

void redoCommand(AppContext& context)
{
    if (EditWindow* canvas = context.canvas())
        canvas->redo();
}

} // namespace

QList<CommandRow> editCommands()
{
    return {
        {"actionUndo", undoCommand, [](C c) { return c.undo().canUndo(); }, "UndoRedo"},
        {"actionRedo", redoCommand, [](C c) { return c.undo().canRedo(); }, "UndoRedo"},
        {"actionDelete", nullptr, anySelectedAndToolAllows, "Clipboard"},
        {"actionRubber_band_outline_from_selection", nullptr, anySelectedAndToolAllows},
        {"actionSubtract", nullptr, [](C c) { return selectionSummary(c).twoClosed && toolAllowsCommands(c); },
         "ModifierBooleanSubtract"},
        {"actionIntersection", nullptr, [](C c) { return selectionSummary(c).twoClosed && toolAllowsCommands(c); },
         "ModifierBooleanIntersection"},
        {"actionUnion", nullptr, [](C c) { return selectionSummary(c).twoClosed && toolAllowsCommands(c); },
         "ModifierBooleanUnion"},
        {"actionWeld_Shapes", nullptr,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return ((s.allFillable && c.selection().list.shapes.size() >= 2) || singleMultiChainOutline(c)) &&
                    toolAllowsCommands(c);
         },
         "ModifierWeld"},
        {"actionLock_Selected_Shapes", nullptr, [](C c) { return selectionSummary(c).anyUnlocked; }},
        {"actionUnlock_Selected_Shapes", nullptr, [](C c) { return selectionSummary(c).anyLocked; }},
        {"actionConvert_to_Path", nullptr,
         [](C c) { return selectionSummary(c).anyUnlockedOther && toolAllowsCommands(c); }},
        {"actionRemove_Backup_Path", removeBackupPaths},
        {"actionClose_Path", closePaths, [](C c) { return selectionSummary(c).anyOpenPath && toolAllowsCommands(c); }},
        {"actionAuto_Join_selected_shapes", nullptr,
         [](C c) { return selectionSummary(c).severalOpenPaths && toolAllowsCommands(c); }},
        {"actionCut_Shapes", nullptr, [](C c) { return selectionSummary(c).lastClosed && toolAllowsCommands(c); }},
        {"actionApply_Path_to_Text", nullptr,
         [](C c) { return selectionSummary(c).canAttachTextToPath && toolAllowsCommands(c); }},
        {"actionApply_Crop_Path_to_Image", nullptr,
         [](C c) { return canCropImageToShape(c.selection().list) && toolAllowsCommands(c); }},
        {"actionCrop_Image", nullptr,
         [](C c) { return canCropImageToShape(c.selection().list) && toolAllowsCommands(c); }},
        {"actionRefresh_Image", refreshImage,
         [](C c) { return anySelected(c) && selectionSummary(c).allBitmaps[0] && toolAllowsCommands(c); }},
    };
}
