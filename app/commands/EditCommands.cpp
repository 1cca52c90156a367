// The edit commands: undo and redo, Delete, the boolean operations and the
// Boolean Assistant, weld, lock and unlock, conversion to paths, automatic
// joining, duplicate removal, cutting with a shape, text on a path, the image
// crop commands and the rubber band outline. Each change is one undo step.
#include "commands/EditCommands.h"

#include "canvas/EditWindow.h"
#include "canvas/SelectionSummary.h"
#include "canvas/UITool.h"
#include "commands/CommandConditions.h"
#include "commands/Commands.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "files/AutosaveKeeper.h"
#include "job/JobFrame.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "shapedialogs/BooleanHelper.h"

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
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/CutShapesCommand.h"
#include "undo/JoinShapesCommand.h"
#include "undo/UndoApplyPathToText.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoChangeShapeLocks.h"
#include "undo/UndoClosePath.h"
#include "undo/UndoConvertToPath.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImageCrop.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoRemoveBackupPath.h"
#include "undo/UndoSelection.h"
#include "undo/UndoUnlockShapes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

using C = const AppContext&;

// The rubber band outline fits arcs within this multiple of the output tolerance.
constexpr float RubberBandArcTolerance = 1.5f;

bool isLocked(const Shape* shape)
{
    return shape->stateFlags & Shape::Locked;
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


// One shape whose outline falls apart into several connected chains.
bool singleMultiChainOutline(C c)
{
    const QList<Shape*>& shapes = c.selection().list.shapes;
    if (shapes.size() != 1)
        return false;
    const PathShape* path = shapes.first()->GetPath();
    return path && path->HasMultipleSubpaths();
}

// The boolean operations take the first two selected shapes, both closed.
bool twoClosedAndToolAllows(C c)
{
    return selectionSummary(c).twoClosed && toolAllowsCommands(c);
}

// Gaps up to this many millimetres are closed by "Close Path".
constexpr float ClosePathTolerance = 0.5f;

void closePaths(AppContext& context)
{
    UndoHistory& history = context.undo();
    history.beginGroup();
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
    if (bitmap->LoadFile(bitmap->fileName)) {
        if (ProjectDocument* document = context.document())
            document->markChanged();
        emit context.project().shapesChanged();
    }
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


void deleteCommand(AppContext& context)
{
    deleteSelection(context, false);
}

// Subtract (0), intersection (1) or union (2) of the first two selected
// shapes. Operands the engine refuses get a message and change nothing.
BooleanHelper::Outcome booleanOperation(AppContext& context, int mode)
{
    using Outcome = BooleanHelper::Outcome;
    const QList<Shape*> shapes = context.selection().selectedShapes();
    ProjectDocument* document = editableDocument(context);
    if (shapes.size() < 2 || !document)
        return Outcome::NothingLeft;
    if (mode < 0 || mode > int(BooleanOp::ExclusiveOr))
        mode = int(BooleanOp::Difference);
    ArrayShape* array = chosenArray(*shapes.at(0), *shapes.at(1), mode);
    ShapeBoolean boolean;
    boolean.subject = shapes.at(0);
    boolean.clip = shapes.at(1);
    if (!boolean.execute(mode)) {
        showWarningMessage(QCoreApplication::translate("MainWindow", "Boolean operation"),
                           QCoreApplication::translate("MainWindow",
                                                       "A selected shape has a point too far away or not a number: "
                                                       "the shapes were not combined"),
                           false, false, context.dialogParent());
        return Outcome::Refused;
    }
    Shape* result = boolean.takeResult().release();
    if (!result)
        return Outcome::NothingLeft;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Weld shapes"));
    // The flag only makes redo select the result; it does not join the array.
    history.push(new UndoImportShape(document, result, QCoreApplication::translate("MainWindow", "Weld"),
                                     array != nullptr, nullptr));
    history.push(new UndoDeleteShapes(document, shapes, false));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    context.canvas()->forgetShapes();
    return Outcome::Replaced;
}

template <BooleanOp Op>
void booleanCommand(AppContext& context)
{
    booleanOperation(context, int(Op));
}

void booleanTools(AppContext& context)
{
    const AutosavePause noAutosave(context.autosave());
    BooleanHelper dialog(context, [&context](int mode) { return booleanOperation(context, mode); },
                         context.dialogParent());
    dialog.exec();
}

void unlockSelection(AppContext& context)
{
    auto steps = std::make_unique<UndoGroup>();
    addUnlockSteps(context.selection().selectedShapes(), *steps);
    if (steps->newestChild()) {
        steps->setName(QCoreApplication::translate("MainWindow", "Unlock Shapes"));
        context.undo().push(steps.release());
    }
    emit context.project().selectionChanged();
}

void lockSelection(AppContext& context)
{
    auto* lock = new UndoChangeShapeLocks(context.selection().selectedShapes(), true);
    if (lock->changedShapes().isEmpty()) {
        delete lock;
        return;
    }
    context.undo().push(lock);
    emit context.project().selectionChanged();
}

void weldShapes(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    QList<Shape*> shapes = context.selection().selectedShapes();
    shapes.removeIf(isLocked);
    if (!document || shapes.isEmpty())
        return;
    // A zero offset with mitred corners is the union of the outlines.
    PathOffsetter welder;
    welder.inputShapes = shapes;
    welder.distance = 0.0f;
    welder.cornerStyle = 2;
    if (!welder.compute(false, true)) {
        showWarningMessage(QCoreApplication::translate("MainWindow", "Weld Shapes"),
                           QCoreApplication::translate("MainWindow",
                                                       "A selected shape has a point too far away or not a number: "
                                                       "the shapes were not welded"),
                           false, false, context.dialogParent());
        return;
    }
    Shape* result = welder.result;
    welder.result = nullptr;
    if (!result)
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Weld Shapes"));
    history.push(
        new UndoImportShape(document, result, QCoreApplication::translate("MainWindow", "Weld"), false, nullptr));
    history.push(new UndoDeleteShapes(document, shapes, false));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    context.canvas()->forgetShapes();
}

void convertToPath(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    auto steps = std::make_unique<UndoGroup>();
    for (Shape* shape : context.selection().selectedShapes()) {
        if (isLocked(shape))
            continue;
        auto convert = std::make_unique<UndoConvertToPath>(document, shape);
        if (convert->changed())
            steps->addNewest(convert.release());
    }
    if (!steps->newestChild())
        return;
    steps->setName(QCoreApplication::translate("MainWindow", "Convert to Path"));
    context.undo().push(steps.release());
    context.canvas()->forgetShapes();
    emit context.project().selectionChanged();
}

void autoJoin(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    QList<Shape*> shapes = context.selection().selectedShapes();
    shapes.removeIf(isLocked);
    if (!document || shapes.size() < 2)
        return;
    ShapeJoiner joiner;
    joiner.setShapes(shapes);
    joinShapes(joiner, document);
    context.canvas()->forgetShapes();
}

void deleteDuplicates(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    // The selection, or the whole drawing when nothing is selected.
    QList<Shape*> scope = context.selection().selectedShapes();
    if (scope.isEmpty())
        for (MinNode* node = document->shapes.head; node; node = node->next)
            scope.append(static_cast<Shape*>(node));
    ShapeCompareSet searcher;
    collectShapesFlattened(searcher.shapes, scope);
    QList<Shape*> duplicates;
    findDuplicateShapes(searcher, duplicates);
    duplicates.removeIf(isLocked);
    if (duplicates.isEmpty()) {
        context.showStatusMessage(QCoreApplication::translate("MainWindow", "No duplicate shapes found"), true);
        return;
    }
    QList<Shape*> kept = context.selection().selectedShapes();
    kept.removeIf([&duplicates](Shape* shape) { return duplicates.contains(shape); });
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Delete Duplicates"));
    // Deleted shapes leave the selection first, so that undo selects them again.
    if (kept.size() != context.selection().list.size())
        history.push(new UndoChangeSelection(kept));
    history.push(new UndoDeleteListOfShapes(document, duplicates));
    history.endGroup();
    context.canvas()->forgetShapes();
    context.showStatusMessage(
        QCoreApplication::translate("MainWindow", "%n duplicate shape(s) deleted", nullptr, int(duplicates.size())),
        true);
}

void cutWithShape(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    const CutShapesOutcome outcome = cutShapes(*document, context.selection().selectedShapes());
    if (outcome != CutShapesOutcome::Done) {
        showWarningMessage(QCoreApplication::translate("MainWindow", "Cut Shapes"), cutShapesMessage(outcome), false,
                           false, context.dialogParent());
        return;
    }
    context.canvas()->forgetShapes();
}

void applyPathToText(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    const QList<Shape*> shapes = context.selection().selectedShapes();
    if (!document || shapes.size() != 2)
        return;
    auto* text = onlyOfKind<TextShape>(shapes, ShapeKind::Text);
    if (!text)
        return;
    Shape* path = shapes.at(0) == text ? shapes.at(1) : shapes.at(0);
    context.undo().push(new UndoApplyPathToText(document, text, path));
    context.canvas()->projectChanged();
}

void applyCropPath(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document || !canCropImageToShape(context.selection().list))
        return;
    const QList<Shape*> shapes = context.selection().selectedShapes();
    auto* bitmap = onlyOfKind<BitmapShape>(shapes, ShapeKind::Bitmap);
    Shape* crop = shapes.at(0) == bitmap ? shapes.at(1) : shapes.at(0);
    context.undo().push(new UndoApplyCropToImage(document, bitmap, crop));
    context.canvas()->projectChanged();
}

void removeCrop(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    BitmapShape* bitmap = croppedImage(context.selection().selectedShapes());
    if (!document || !bitmap)
        return;
    context.undo().push(new UndoRemoveCropFromImage(document, bitmap, bitmap->AttachedShape()));
    context.canvas()->projectChanged();
}

void flattenCrop(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    BitmapShape* bitmap = croppedImage(context.selection().selectedShapes());
    if (!document || !bitmap)
        return;
    context.undo().push(new UndoFlattenImageCrop(document, bitmap));
    context.canvas()->forgetShapes();
    emit context.project().selectionChanged();
}

void cropImage(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document || !canCropImageToShape(context.selection().list))
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Crop Image"));
    applyCropPath(context);
    flattenCrop(context);
    history.endGroup();
}

void rubberBandOutline(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    const QList<Shape*> shapes = context.selection().selectedShapes();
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
    context.undo().push(new UndoImportShape(
        document, outline, QCoreApplication::translate("MainWindow", "Rubber band outline"), true, nullptr));
}

} // namespace

void deleteSelection(AppContext& context, bool cut)
{
    const QList<Shape*> shapes = context.selection().selectedShapes();
    EditWindow* canvas = context.canvas();
    if (shapes.isEmpty() || !canvas)
        return;
    if (UITool* tool = canvas->currentTool()) {
        if (tool->deleteHook(cut))
            return;
        if (!tool->commandsAllowed())
            return;
    }
    ProjectDocument* document = context.document();
    if (!document)
        return;
    const bool anyLocked = std::any_of(shapes.begin(), shapes.end(), isLocked);
    // A selection of locked shapes only would record a step that removes nothing.
    if (!std::all_of(shapes.begin(), shapes.end(), isLocked)) {
        context.undo().push(new UndoDeleteShapes(document, shapes, cut));
        canvas->forgetShapes();
        canvas->projectChanged();
    }
    Preferences* prefs = context.preferences();
    if (anyLocked && prefs && prefs->ShowLockedShapesWarning) {
        showInfoMessage(QCoreApplication::translate("MainWindow", "Locked shapes"),
                        QCoreApplication::translate(
                            "MainWindow",
                            "Some shapes in your selection are locked.\nTo delete, select the shapes, right-click, "
                            "choose 'Unlock Selected Shapes'\nThen you can delete them as usual."),
                        false, false, context.dialogParent());
        prefs->ShowLockedShapesWarning = false;
    }
}

QList<CommandRow> editCommands()
{
    return {
        {"actionUndo", undoCommand, [](C c) { return c.undo().canUndo(); }, "UndoRedo"},
        {"actionRedo", redoCommand, [](C c) { return c.undo().canRedo(); }, "UndoRedo"},
        {"actionDelete", deleteCommand, anySelectedAndToolAllows, "Clipboard"},
        {"actionRubber_band_outline_from_selection", rubberBandOutline, anySelectedAndToolAllows},
        {"actionSubtract", booleanCommand<BooleanOp::Difference>, twoClosedAndToolAllows, "ModifierBooleanSubtract"},
        {"actionIntersection", booleanCommand<BooleanOp::Intersection>, twoClosedAndToolAllows,
         "ModifierBooleanIntersection"},
        {"actionUnion", booleanCommand<BooleanOp::Union>, twoClosedAndToolAllows, "ModifierBooleanUnion"},
        {"actionBoolean_Tools", booleanTools, twoClosedAndToolAllows, "ModifierBooleanUnion"},
        {"actionWeld_Shapes", weldShapes,
         [](C c) {
             const SelectionSummary& s = selectionSummary(c);
             return ((s.allFillable && c.selection().list.shapes.size() >= 2) || singleMultiChainOutline(c)) &&
                    toolAllowsCommands(c);
         },
         "ModifierWeld"},
        {"actionLock_Selected_Shapes", lockSelection, [](C c) { return selectionSummary(c).anyUnlocked; }},
        {"actionUnlock_Selected_Shapes", unlockSelection, [](C c) { return selectionSummary(c).anyLocked; }},
        {"actionConvert_to_Path", convertToPath,
         [](C c) { return selectionSummary(c).anyUnlockedOther && toolAllowsCommands(c); }},
        {"actionRemove_Backup_Path", removeBackupPaths},
        {"actionClose_Path", closePaths, [](C c) { return selectionSummary(c).anyOpenPath && toolAllowsCommands(c); }},
        {"actionAuto_Join_selected_shapes", autoJoin,
         [](C c) { return selectionSummary(c).severalOpenPaths && toolAllowsCommands(c); }},
        {"actionCut_Shapes", cutWithShape, [](C c) { return selectionSummary(c).lastClosed && toolAllowsCommands(c); }},
        {"actionApply_Path_to_Text", applyPathToText,
         [](C c) { return selectionSummary(c).canAttachTextToPath && toolAllowsCommands(c); }},
        {"actionApply_Crop_Path_to_Image", applyCropPath,
         [](C c) { return canCropImageToShape(c.selection().list) && toolAllowsCommands(c); }},
        {"actionCrop_Image", cropImage,
         [](C c) { return canCropImageToShape(c.selection().list) && toolAllowsCommands(c); }},
        {"actionDelete_Duplicate_Shapes", deleteDuplicates},
        {"actionRemove_Crop_from_Image", removeCrop},
        {"actionFlatten_Image_Crop", flattenCrop},
        {"actionRefresh_Image", refreshImage,
         [](C c) { return anySelected(c) && selectionSummary(c).allBitmaps[0] && toolAllowsCommands(c); }},
    };
}
