// The canvas's context menu: the commands that apply to the shape under the
// click and the selection, and Paste at the click point.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "commands/CommandTable.h"
#include "canvas/EditWindow.h"
#include "arrange/ArraySelection.h"
#include "canvas/SelectionSummary.h"
#include "editing/ClipboardController.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/text/TextShape.h"

#include <QMenu>

#include <algorithm>

namespace {

// Pixels around the click within which a shape counts as under it.
constexpr double ClickTolerancePixels = 4.0;

// The commands of the menu are the form's own actions; commands whose slot
// is not built yet are left out rather than shown disabled.
void addCommands(QMenu& menu, const CommandTable& table, std::initializer_list<QAction*> actions)
{
    bool added = false;
    for (QAction* action : actions) {
        if (table.isPending(action->objectName()))
            continue;
        if (!added && !menu.isEmpty())
            menu.addSeparator();
        menu.addAction(action);
        added = true;
    }
}

bool anyShape(const QList<Shape*>& shapes, bool (*test)(const Shape*))
{
    return std::any_of(shapes.begin(), shapes.end(), test);
}

} // namespace

void MainWindow::on_ewEdit_customContextMenuRequested(const QPoint& pos)
{
    EditWindow* canvas = ui->ewEdit;
    const QPoint globalPos = canvas->mapToGlobal(pos);
    // A click on a shape outside the selection makes it the selection, as a
    // left click would.
    if (ProjectDocument* document = currentDocument()) {
        const QPointF at = canvas->mapToDocument(QPointF(pos));
        QList<Shape*> hits;
        document->ShapesAtPoint(Point2(float(at.x()), float(at.y())), float(ClickTolerancePixels / canvas->zoom()),
                                hits, false, true);
        if (!hits.isEmpty() && !selection().list.contains(hits.first()))
            canvas->changeSelection({hits.first()});
    }
    QMenu menu(this);
    fillCanvasMenu(menu);
    // Paste from this menu lands at the click.
    clipboardController->setContextMenuPoint(globalPos);
    menu.exec(globalPos);
    clipboardController->setContextMenuPoint(std::nullopt);
}

void MainWindow::fillCanvasMenu(QMenu& menu)
{
    const QList<Shape*> shapes = selection().selectedShapes();
    if (shapes.isEmpty()) {
        addCommands(menu, *commands, {ui->actionPaste, ui->actionSelect_All});
        return;
    }
    addCommands(menu, *commands, {ui->actionCut, ui->actionCopy, ui->actionPaste, ui->actionDuplicate, ui->actionDelete});
    const bool one = shapes.size() == 1;
    Shape* first = shapes.first();
    if (one && first->GetType() == ShapeKind::Text) {
        addCommands(menu, *commands, {ui->actionEdit_Text});
        if (static_cast<TextShape*>(first)->backupPath)
            addCommands(menu, *commands, {ui->actionRemove_Backup_Path});
    }
    if (one && first->GetType() == ShapeKind::BarCode)
        addCommands(menu, *commands, {ui->actionEdit_BarCode});
    if (isImageCropSelection(shapes))
        addCommands(menu, *commands, {ui->actionRemove_Crop_from_Image, ui->actionFlatten_Image_Crop});
    else if (canCropImageToShape(selection().list))
        addCommands(menu, *commands, {ui->actionApply_Crop_Path_to_Image, ui->actionCrop_Image});
    const ArraySelection arrays = classifyArraySelection(shapes);
    if (arrays.arrayFound) {
        addCommands(menu, *commands, {ui->actionEdit_Array, ui->actionFlatten_Array});
        if (arrays.mixed)
            addCommands(menu, *commands, {ui->actionAdd_To_Array});
        if (arrays.onlyArray)
            addCommands(menu, *commands, {ui->actionRemove_From_Array, ui->actionDuplicate_Array});
        addCommands(menu, *commands, {ui->actionExit_Array});
    }
    const bool anyLocked = anyShape(shapes, [](const Shape* s) { return bool(s->stateFlags & Shape::Locked); });
    const bool anyUnlocked = anyShape(shapes, [](const Shape* s) { return !(s->stateFlags & Shape::Locked); });
    if (anyUnlocked)
        addCommands(menu, *commands, {ui->actionLock_Selected_Shapes});
    if (anyLocked)
        addCommands(menu, *commands, {ui->actionUnlock_Selected_Shapes});
    if (anyUnlocked)
        addCommands(menu, *commands, {ui->actionConvert_to_Path});
    if (shapePropertiesDock)
        addCommands(menu, *commands, {ui->actionShow_Properties});
    if (artBrowserDock)
        addCommands(menu, *commands, {ui->actionAdd_To_Current_Art_Library, ui->actionAdd_To_New_Art_Library});
}
