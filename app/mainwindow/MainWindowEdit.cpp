// Edit commands that change shapes directly: Delete, the boolean operations,
// weld, lock and unlock, conversion to paths, automatic joining, duplicate
// removal, cutting with a shape, text on a path, the image crop commands and
// the rubber band outline.
// Each change is one undo step.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/UITool.h"
#include "job/JobFrame.h"
#include "messages/MessageBoxes.h"
#include "canvas/SelectionSummary.h"
#include "window/LaserEventWatcher.h"

#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "shapeops/PathOffsetter.h"
#include "shapeops/ShapeBoolean.h"
#include "shapeops/ShapeCompareSet.h"
#include "shapeops/ShapeJoiner.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/CutShapesCommand.h"
#include "undo/JoinShapesCommand.h"
#include "undo/UndoApplyPathToText.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoChangeShapeLocks.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoConvertToPath.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImageCrop.h"
#include "undo/UndoImportShape.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace {

// The locked flag's row in the shape properties.
constexpr int LockedPropertyRow = 2;
// The rubber band outline fits arcs within this multiple of the output tolerance.
constexpr float RubberBandArcTolerance = 1.5f;

bool isLocked(const Shape* shape)
{
    return shape->stateFlags & Shape::Locked;
}

// Unlocks the shapes into the group: every group gets the step (its children
// follow), any other shape only when it is locked.
void addUnlockSteps(const QList<Shape*>& shapes, UndoGroup& steps)
{
    for (Shape* shape : shapes) {
        if (shape->GetType() == ShapeKind::Group) {
            steps.addNewest(new UndoChangeShapeProperties(shape, LockedPropertyRow,
                                                          UndoChangeShapeProperties::FlagValue, 0.0, true));
            QList<Shape*> children;
            for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
                children.append(static_cast<Shape*>(node));
            addUnlockSteps(children, steps);
        } else if (isLocked(shape)) {
            steps.addNewest(new UndoChangeShapeProperties(shape, LockedPropertyRow,
                                                          UndoChangeShapeProperties::FlagValue, 0.0, true));
        }
    }
}

// The virtual array whose result a boolean operation selects: that of the
// first operand, else that of the second; of two different arrays the first
// for a difference and none otherwise.
ArrayShape* chosenArray(const Shape& first, const Shape& second, int mode)
{
    ArrayShape* a1 = first.arrayUser;
    ArrayShape* a2 = second.arrayUser;
    if (a1 == a2 || !a2)
        return a1;
    if (!a1)
        return a2;
    return mode == int(BooleanOp::Difference) ? a1 : nullptr;
}

template <typename Kind>
Kind* onlyOfKind(const QList<Shape*>& shapes, ShapeKind kind)
{
    Kind* found = nullptr;
    for (Shape* shape : shapes) {
        if (shape->GetType() != kind)
            continue;
        if (found)
            return nullptr;
        found = static_cast<Kind*>(shape);
    }
    return found;
}

// The image of an image-and-crop selection: a bitmap with a crop, or the
// bitmap whose crop is selected.
BitmapShape* croppedImage(const QList<Shape*>& shapes)
{
    for (Shape* shape : shapes) {
        if (shape->GetType() == ShapeKind::Bitmap && shape->AttachedShape())
            return static_cast<BitmapShape*>(shape);
        if (shape->attachedOwner && shape->attachedOwner->GetType() == ShapeKind::Bitmap)
            return static_cast<BitmapShape*>(shape->attachedOwner);
    }
    return nullptr;
}

} // namespace

void MainWindow::setUpEditCommands()
{
    ui->ewEdit->deleteCommand = [this](bool cut) { deleteSelection(cut); };
    // Paste follows what the clipboard holds; the selection's own events
    // refresh the command states in refreshCommandStates.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateEditActions);
    new LaserEventWatcher(this, {LE_ShapesAddedRemoved, LE_UndoPerformed, LE_ToolStateChanged},
                          [this] { updateEditActions(); });
}

void MainWindow::on_actionDelete_triggered()
{
    deleteSelection(false);
}

void MainWindow::deleteSelection(bool cut)
{
    const QList<Shape*> shapes = selection().selectedShapes();
    if (shapes.isEmpty())
        return;
    EditWindow* canvas = ui->ewEdit;
    if (UITool* tool = canvas->currentTool()) {
        if (tool->deleteHook(cut))
            return;
        if (!tool->commandsAllowed())
            return;
    }
    ProjectDocument* document = currentDocument();
    if (!document)
        return;
    const bool anyLocked = std::any_of(shapes.begin(), shapes.end(), isLocked);
    // A selection of locked shapes only would record a step that removes nothing.
    if (!std::all_of(shapes.begin(), shapes.end(), isLocked)) {
        undoHistory().push(new UndoDeleteShapes(document, shapes, cut));
        canvas->forgetShapes();
        canvas->projectChanged();
    }
    Preferences* prefs = globalPreferences();
    if (anyLocked && prefs && prefs->ShowLockedShapesWarning) {
        showInfoMessage(tr("Locked shapes"),
                        tr("Some shapes in your selection are locked.\nTo delete, select the shapes, right-click, "
                           "choose 'Unlock Selected Shapes'\nThen you can delete them as usual."),
                        false, false, this);
        prefs->ShowLockedShapesWarning = false;
    }
}

void MainWindow::on_actionSubtract_triggered()
{
    booleanOperation(int(BooleanOp::Difference));
}

void MainWindow::on_actionIntersection_triggered()
{
    booleanOperation(int(BooleanOp::Intersection));
}

void MainWindow::on_actionUnion_triggered()
{
    booleanOperation(int(BooleanOp::Union));
}

bool MainWindow::booleanOperation(int mode)
{
    const QList<Shape*> shapes = selection().selectedShapes();
    ProjectDocument* document = editableDocument();
    if (shapes.size() < 2 || !document)
        return false;
    if (mode < 0 || mode > int(BooleanOp::ExclusiveOr))
        mode = int(BooleanOp::Difference);
    ArrayShape* array = chosenArray(*shapes.at(0), *shapes.at(1), mode);
    ShapeBoolean boolean;
    boolean.subject = shapes.at(0);
    boolean.clip = shapes.at(1);
    booleanOpRunning = true;
    boolean.execute(mode);
    booleanOpRunning = false;
    Shape* result = boolean.takeResult().release();
    if (!result)
        return false;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Weld shapes"));
    // The flag only makes redo select the result; it does not join the array.
    history.push(new UndoImportShape(document, result, tr("Weld"), array != nullptr, nullptr));
    history.push(new UndoDeleteShapes(document, shapes, false));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    ui->ewEdit->forgetShapes();
    return true;
}

void MainWindow::unlockShapes(const QList<Shape*>& shapes, bool asGroup)
{
    auto steps = std::make_unique<UndoGroup>();
    addUnlockSteps(shapes, *steps);
    if (!steps->newestChild())
        return;
    if (!asGroup) {
        // Each step on its own, oldest first.
        while (steps->children.tail)
            undoHistory().push(static_cast<UndoNode*>(steps->children.remove(steps->children.tail)));
        return;
    }
    steps->setName(tr("Unlock Shapes"));
    undoHistory().push(steps.release());
}

void MainWindow::on_actionUnlock_Selected_Shapes_triggered()
{
    unlockShapes(selection().selectedShapes(), true);
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_actionLock_Selected_Shapes_triggered()
{
    auto* lock = new UndoChangeShapeLocks(selection().selectedShapes(), true);
    if (lock->changedShapes().isEmpty()) {
        delete lock;
        return;
    }
    undoHistory().push(lock);
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_actionWeld_Shapes_triggered()
{
    ProjectDocument* document = editableDocument();
    QList<Shape*> shapes = selection().selectedShapes();
    shapes.removeIf(isLocked);
    if (!document || shapes.isEmpty())
        return;
    // A zero offset with mitred corners is the union of the outlines.
    PathOffsetter welder;
    welder.inputShapes = shapes;
    welder.distance = 0.0f;
    welder.cornerStyle = 2;
    welder.compute(false, true);
    Shape* result = welder.result;
    welder.result = nullptr;
    if (!result)
        return;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Weld Shapes"));
    history.push(new UndoImportShape(document, result, tr("Weld"), false, nullptr));
    history.push(new UndoDeleteShapes(document, shapes, false));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    ui->ewEdit->forgetShapes();
}

void MainWindow::on_actionConvert_to_Path_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    auto steps = std::make_unique<UndoGroup>();
    for (Shape* shape : selection().selectedShapes()) {
        if (isLocked(shape))
            continue;
        auto convert = std::make_unique<UndoConvertToPath>(document, shape);
        if (convert->changed())
            steps->addNewest(convert.release());
    }
    if (!steps->newestChild())
        return;
    steps->setName(tr("Convert to Path"));
    undoHistory().push(steps.release());
    ui->ewEdit->forgetShapes();
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_actionAuto_Join_selected_shapes_triggered()
{
    ProjectDocument* document = editableDocument();
    QList<Shape*> shapes = selection().selectedShapes();
    shapes.removeIf(isLocked);
    if (!document || shapes.size() < 2)
        return;
    ShapeJoiner joiner;
    joiner.setShapes(shapes);
    joinShapes(joiner, document);
    ui->ewEdit->forgetShapes();
}

void MainWindow::on_actionDelete_Duplicate_Shapes_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    // The selection, or the whole drawing when nothing is selected.
    QList<Shape*> scope = selection().selectedShapes();
    if (scope.isEmpty())
        for (MinNode* node = document->shapes.head; node; node = node->next)
            scope.append(static_cast<Shape*>(node));
    ShapeCompareSet searcher;
    collectShapesFlattened(searcher.shapes, scope);
    QList<Shape*> duplicates;
    findDuplicateShapes(searcher, duplicates);
    duplicates.removeIf(isLocked);
    if (duplicates.isEmpty()) {
        showStatusMessage(tr("No duplicate shapes found"), true);
        return;
    }
    QList<Shape*> kept = selection().selectedShapes();
    kept.removeIf([&duplicates](Shape* shape) { return duplicates.contains(shape); });
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Delete Duplicates"));
    // Deleted shapes leave the selection first, so that undo selects them again.
    if (kept.size() != selection().list.size())
        history.push(new UndoChangeSelection(kept));
    history.push(new UndoDeleteListOfShapes(document, duplicates));
    history.endGroup();
    ui->ewEdit->forgetShapes();
    showStatusMessage(tr("%n duplicate shape(s) deleted", nullptr, int(duplicates.size())), true);
}

void MainWindow::on_actionCut_Shapes_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    const CutShapesOutcome outcome = cutShapes(*document, selection().selectedShapes());
    if (outcome != CutShapesOutcome::Done) {
        showWarningMessage(tr("Cut Shapes"), cutShapesMessage(outcome), false, false, this);
        return;
    }
    ui->ewEdit->forgetShapes();
}

void MainWindow::on_actionApply_Path_to_Text_triggered()
{
    ProjectDocument* document = editableDocument();
    const QList<Shape*> shapes = selection().selectedShapes();
    if (!document || shapes.size() != 2)
        return;
    auto* text = onlyOfKind<TextShape>(shapes, ShapeKind::Text);
    if (!text)
        return;
    Shape* path = shapes.at(0) == text ? shapes.at(1) : shapes.at(0);
    undoHistory().push(new UndoApplyPathToText(document, text, path));
    ui->ewEdit->projectChanged();
}

void MainWindow::on_actionApply_Crop_Path_to_Image_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document || !canCropImageToShape(selection().list))
        return;
    const QList<Shape*> shapes = selection().selectedShapes();
    auto* bitmap = onlyOfKind<BitmapShape>(shapes, ShapeKind::Bitmap);
    Shape* crop = shapes.at(0) == bitmap ? shapes.at(1) : shapes.at(0);
    undoHistory().push(new UndoApplyCropToImage(document, bitmap, crop));
    ui->ewEdit->projectChanged();
}

void MainWindow::on_actionRemove_Crop_from_Image_triggered()
{
    ProjectDocument* document = editableDocument();
    BitmapShape* bitmap = croppedImage(selection().selectedShapes());
    if (!document || !bitmap)
        return;
    undoHistory().push(new UndoRemoveCropFromImage(document, bitmap, bitmap->AttachedShape()));
    ui->ewEdit->projectChanged();
}

void MainWindow::on_actionFlatten_Image_Crop_triggered()
{
    ProjectDocument* document = editableDocument();
    BitmapShape* bitmap = croppedImage(selection().selectedShapes());
    if (!document || !bitmap)
        return;
    undoHistory().push(new UndoFlattenImageCrop(document, bitmap));
    ui->ewEdit->forgetShapes();
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_actionCrop_Image_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document || !canCropImageToShape(selection().list))
        return;
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Crop Image"));
    on_actionApply_Crop_Path_to_Image_triggered();
    on_actionFlatten_Image_Crop_triggered();
    history.endGroup();
}

void MainWindow::on_actionRubber_band_outline_from_selection_triggered()
{
    ProjectDocument* document = editableDocument();
    const QList<Shape*> shapes = selection().selectedShapes();
    if (!document || shapes.isEmpty())
        return;
    QList<Point2> points;
    for (Shape* shape : shapes) {
        QList<PathShape*> paths;
        shape->CollectPaths(paths, outputTolerance(), XForm());
        for (PathShape* path : paths) {
            for (int i = 0; i < path->verts.size(); ++i)
                points.append(path->verts.at(i).pos());
            delete path;
        }
    }
    const QList<Point2> hull = JobFrame::convexHull(points);
    if (hull.size() < 3)
        return;
    auto* outline = new PathShape;
    outline->cutSetting = layerSettingAt(currentLayerIndex(), false);
    for (qsizetype i = 0; i < hull.size(); ++i)
        outline->addLine(hull.at(i), hull.at((i + 1) % hull.size()));
    // Runs of short hull edges along a curve become arcs again.
    outline->Simplify(RubberBandArcTolerance * outputTolerance());
    undoHistory().push(new UndoImportShape(document, outline, tr("Rubber band outline"), true, nullptr));
}
