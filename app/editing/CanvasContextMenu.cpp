#include "editing/CanvasContextMenu.h"
#include "ui_MainWindow.h"

#include "arrange/ArraySelection.h"
#include "canvas/EditWindow.h"
#include "canvas/SelectionSummary.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "editing/ClipboardController.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"
#include "shapes/text/TextShape.h"

#include <QMenu>

#include <algorithm>

namespace {

// The commands of the menu are the form's own actions; commands whose slot
// is not built yet are left out rather than shown disabled.
void addMenuCommands(QMenu& menu, const CommandTable& table, std::initializer_list<QAction*> actions)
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

bool anyShapeIs(const QList<Shape*>& shapes, bool (*test)(const Shape*))
{
    return std::any_of(shapes.begin(), shapes.end(), test);
}

} // namespace

CanvasContextMenu::CanvasContextMenu(AppContext& context, const CommandTable& commands,
                                     ClipboardController& clipboard, const Widgets& widgets, QObject* parent)
    : QObject(parent), context(context), commands(commands), clipboard(clipboard), widgets(widgets)
{
    connect(widgets.form.ewEdit, &QWidget::customContextMenuRequested, this, &CanvasContextMenu::open);
}

void CanvasContextMenu::open(const QPoint& pos)
{
    EditWindow* canvas = widgets.form.ewEdit;
    const QPoint globalPos = canvas->mapToGlobal(pos);
    // A click on a shape outside the selection makes it the selection, as a
    // left click would.
    if (ProjectDocument* document = context.document()) {
        const QPointF at = canvas->mapToDocument(QPointF(pos));
        QList<Shape*> hits;
        document->ShapesAtPoint(Point2(float(at.x()), float(at.y())),
                                canvas->clickTolerance(), hits, false, true);
        if (!hits.isEmpty() && !context.selection().list.contains(hits.first()))
            canvas->changeSelection({hits.first()});
    }
    QMenu menu(context.dialogParent());
    fill(menu);
    // Paste from this menu lands at the click.
    clipboard.setContextMenuPoint(globalPos);
    menu.exec(globalPos);
    clipboard.setContextMenuPoint(std::nullopt);
}

void CanvasContextMenu::fill(QMenu& menu) const
{
    const Ui::MainWindow& form = widgets.form;
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (shapes.isEmpty()) {
        addMenuCommands(menu, commands, {form.actionPaste, form.actionSelect_All});
        return;
    }
    addMenuCommands(menu, commands,
                    {form.actionCut, form.actionCopy, form.actionPaste, form.actionDuplicate, form.actionDelete});
    const bool one = shapes.size() == 1;
    Shape* first = shapes.first();
    if (one && first->GetType() == ShapeKind::Text) {
        addMenuCommands(menu, commands, {form.actionEdit_Text});
        if (static_cast<TextShape*>(first)->backupPath)
            addMenuCommands(menu, commands, {form.actionRemove_Backup_Path});
    }
    if (one && first->GetType() == ShapeKind::BarCode)
        addMenuCommands(menu, commands, {form.actionEdit_BarCode});
    if (isImageCropSelection(shapes))
        addMenuCommands(menu, commands, {form.actionRemove_Crop_from_Image, form.actionFlatten_Image_Crop});
    else if (canCropImageToShape(context.selection().list))
        addMenuCommands(menu, commands, {form.actionApply_Crop_Path_to_Image, form.actionCrop_Image});
    const ArraySelection arrays = classifyArraySelection(shapes);
    if (arrays.arrayFound) {
        addMenuCommands(menu, commands, {form.actionEdit_Array, form.actionFlatten_Array});
        if (arrays.mixed)
            addMenuCommands(menu, commands, {form.actionAdd_To_Array});
        if (arrays.onlyArray)
            addMenuCommands(menu, commands, {form.actionRemove_From_Array, form.actionDuplicate_Array});
        addMenuCommands(menu, commands, {form.actionExit_Array});
    }
    const bool anyLocked = anyShapeIs(shapes, [](const Shape* s) { return bool(s->stateFlags & Shape::Locked); });
    const bool anyUnlocked = anyShapeIs(shapes, [](const Shape* s) { return !(s->stateFlags & Shape::Locked); });
    if (anyUnlocked)
        addMenuCommands(menu, commands, {form.actionLock_Selected_Shapes});
    if (anyLocked)
        addMenuCommands(menu, commands, {form.actionUnlock_Selected_Shapes});
    if (anyUnlocked)
        addMenuCommands(menu, commands, {form.actionConvert_to_Path});
    if (widgets.shapeProperties)
        addMenuCommands(menu, commands, {form.actionShow_Properties});
    if (widgets.artBrowser)
        addMenuCommands(menu, commands, {form.actionAdd_To_Current_Art_Library, form.actionAdd_To_New_Art_Library});
}
