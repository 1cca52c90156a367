// The shape tools that run beside the canvas (grid and circular arrays,
// offset, circle selection): their commands open the dialogs, and their close
// handlers turn an accepted result into one undo step or leave the drawing
// as it was. Show Properties brings up the shape properties dock.
#include "commands/ShapeDialogCommands.h"

#include "arrange/ArraySelection.h"
#include "canvas/EditWindow.h"
#include "canvas/SelectionSummary.h"
#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "commands/Commands.h"
#include "context/AppContext.h"
#include "context/WindowTr.h"
#include "files/AutosaveKeeper.h"
#include "messages/MessageBoxes.h"
#include "shapedialogs/CircleSelector.h"
#include "shapedialogs/GridArrayDialog.h"
#include "shapedialogs/OffsetDialog.h"
#include "shapedialogs/RadialArrayDialog.h"
#include "shapedialogs/ShapePropertiesWidget.h"

#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/ArrayShape.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoSelection.h"
#include "undo/UndoUngroupSingleShapes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>

#include <memory>
#include <utility>

namespace {

enum OffsetDirection : int { Outward = 0, Inward = 1, BothWays = 2 };

bool computeOffset(PathOffsetter& offsetter, bool perShape, bool optimize)
{
    return perShape ? offsetter.computeEach(false, optimize) : offsetter.compute(false, optimize);
}

// Every selected shape is a source of one and the same virtual array.
bool allFromOneArray(const QList<Shape*>& shapes)
{
    QSet<const void*> arrays;
    for (const Shape* shape : shapes)
        arrays.insert(shape->arrayUser);
    return arrays.size() == 1 && !arrays.contains(nullptr);
}

// What a tool dialog over the canvas changes while it is open: autosave
// pauses, the pan tool leaves the shapes to the dialog, which takes the keys.
struct ToolDialogSession {
    ToolId returnToolId = Tool_Select;

    void begin(AppContext& context)
    {
        EditWindow* canvas = context.canvas();
        returnToolId = canvas ? canvas->toolMode() : Tool_Select;
        if (AutosaveKeeper* keeper = context.autosave())
            keeper->stop();
        context.selectTool(Tool_Pan);
        if (canvas)
            canvas->toolDialogOpen = true;
    }
    void end(AppContext& context) const
    {
        context.selectTool(returnToolId);
        if (EditWindow* canvas = context.canvas())
            canvas->toolDialogOpen = false;
        if (AutosaveKeeper* keeper = context.autosave())
            keeper->start();
    }
};

// Opens the dialog beside the canvas; closed runs with the result once the
// session has ended. A dialog that could not be shown is deleted unchanged.
template <class Dialog>
void openToolDialog(AppContext& context, Dialog* dialog, bool keepLaserDock,
                    std::function<void(AppContext&, Dialog*, bool accepted)> closed)
{
    ToolDialogSession session;
    session.begin(context);
    QPointer<Dialog> guard(dialog);
    const bool shown = context.showToolWindow(dialog, keepLaserDock, [&context, session, guard, closed](int result) {
        session.end(context);
        if (guard)
            closed(context, guard.data(), result == QDialog::Accepted);
    });
    if (!shown) {
        delete dialog;
        session.end(context);
    }
}

QList<Shape*> resultList(QList<Shape*> sources, const QList<Shape*>& copies)
{
    sources += copies;
    return sources;
}

void circularArrayClosed(AppContext& context, RadialArrayDialog* dialog, bool accepted)
{
    ProjectDocument* document = context.document();
    if (!accepted || !document)
        return; // the dialog's reject took the copies out
    const QList<Shape*> copies = dialog->takeCopies();
    if (copies.isEmpty())
        return;
    const Preferences* prefs = context.preferences();
    const bool group = prefs && prefs->RadialArray_GroupResults;
    const bool select = prefs && prefs->RadialArray_SelectResults;
    QList<Shape*> sources = dialog->generator().sources;
    if (dialog->generator().centreOnLastSource && sources.size() > 1)
        sources.removeLast(); // the centre mark is no part of the result
    UndoHistory& history = context.undo();
    history.beginGroup();
    const QString name = windowTr("Create Circular Array", "undo name for 'Create circular array'");
    history.setGroupName(name);
    history.push(new UndoImportShape(document, copies, name, false, nullptr));
    if (group || select) {
        const QList<Shape*> all = resultList(sources, copies);
        history.push(new UndoChangeSelection(all));
        if (group)
            history.push(new UndoGroupShapes(document, all));
    }
    history.endGroup();
}

void recordPlainGrid(AppContext& context, GridArrayDialog* dialog, UndoHistory& history)
{
    ProjectDocument* document = context.document();
    const Preferences* prefs = context.preferences();
    const bool group = prefs && prefs->GridArray_GroupResults;
    const bool select = prefs && prefs->GridArray_SelectResults;
    const QList<Shape*> sources = dialog->copySources();
    const QList<Shape*> copies = dialog->takeCopies();
    if (copies.isEmpty())
        return;
    history.push(new UndoImportShape(document, copies, windowTr("Create Grid Array", "undo name for 'Create grid array'"),
                                     false, nullptr));
    if (group || select) {
        const QList<Shape*> all = resultList(sources, copies);
        history.push(new UndoChangeSelection(all));
        if (group)
            history.push(new UndoGroupShapes(document, all));
    }
}

void gridArrayClosed(AppContext& context, GridArrayDialog* dialog, bool accepted)
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    ArrayShape* array = dialog->array();
    const bool editing = dialog->isEditing();
    const bool virtualMode = dialog->isVirtual();
    const bool oneByOne = virtualMode && array && array->params.numCols == 1 && array->params.numRows == 1;
    UndoHistory& history = context.undo();
    if (accepted && !oneByOne) {
        history.beginGroup();
        if (virtualMode && editing) {
            ArrayParams changed;
            changed.copyParameters(array->params);
            array->params.copyParameters(dialog->savedParameters());
            dialog->releaseArray(false);
            dialog->clearCopies();
            history.setGroupName(windowTr("Edit Grid Array"));
            history.push(new UndoEditArray(document, array, changed));
        } else if (virtualMode) {
            ArrayShape* created = dialog->releaseArray(true);
            dialog->clearCopies();
            if (created) {
                currentDeviceMirror(created->lastMirrorX, created->lastMirrorY);
                history.setGroupName(windowTr("Create Grid Array"));
                history.push(new UndoEditArray(document, created));
            }
        } else {
            if (editing) {
                array->params.copyParameters(dialog->savedParameters());
                array->Regenerate(true);
                dialog->releaseArray(false);
                history.setGroupName(windowTr("Edit and Flatten Grid Array"));
                history.push(new UndoDeleteShapes(document, {array}, false));
            } else {
                history.setGroupName(windowTr("Create Grid Array"));
                dialog->discardPreviewArray();
            }
            recordPlainGrid(context, dialog, history);
        }
        dialog->clearCopies();
        history.endGroup();
        return;
    }
    if (accepted && editing) {
        // A 1 x 1 array is no array: its sources leave it, and it the drawing.
        array->params.copyParameters(dialog->savedParameters());
        array->Regenerate(true);
        dialog->releaseArray(false);
        history.push(new UndoEditArray(document, array, array->sources, true));
        return;
    }
    dialog->clearCopies();
    if (editing && array) {
        array->params.copyParameters(dialog->savedParameters());
        array->NotifyDependents();
        array->Regenerate(true);
    }
    dialog->dropPreviewArray();
}

void offsetClosed(AppContext& context, OffsetDialog* dialog, bool accepted)
{
    if (!accepted)
        return; // the dialog takes its preview with it
    const bool perShape = dialog->overlapping();
    dialog->saveSettings();
    finalizeOffset(context, perShape);
}

void circleSelectorClosed(AppContext& context, CircleSelector* dialog, bool accepted)
{
    ShapeListSelection& selection = context.selection();
    const QList<Shape*> found = dialog->found();
    // The selection goes back first, so the step's undo gives it back too.
    selection.setSelection(dialog->originalSelection);
    ProjectDocument* document = context.document();
    if (!accepted || found.isEmpty() || !document)
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Select Circles"));
    if (!dialog->foundInGroups().isEmpty())
        history.push(new UndoUngroupSingleShapes(document, dialog->foundInGroups()));
    history.push(new UndoChangeSelection(found));
    history.endGroup();
}

void editArray(AppContext& context)
{
    ArrayShape* array = classifyArraySelection(context.selection().list.shapes).array;
    if (!array || !editableDocument(context))
        return;
    openToolDialog<GridArrayDialog>(context, new GridArrayDialog(context, context.dialogParent(), true, array), true,
                                    gridArrayClosed);
}

// With a virtual array selected, both array commands open the grid editor on it.
bool editingSelectedArray(AppContext& context)
{
    if (!classifyArraySelection(context.selection().list.shapes).array)
        return false;
    editArray(context);
    return true;
}

void gridArray(AppContext& context)
{
    if (!editableDocument(context) || editingSelectedArray(context))
        return;
    openToolDialog<GridArrayDialog>(context, new GridArrayDialog(context, context.dialogParent(), true, nullptr),
                                    true, gridArrayClosed);
}

void circularArray(AppContext& context)
{
    if (!editableDocument(context) || editingSelectedArray(context))
        return;
    openToolDialog<RadialArrayDialog>(context, new RadialArrayDialog(context, context.dialogParent()), true,
                                      circularArrayClosed);
}

void offset(AppContext& context)
{
    if (!editableDocument(context))
        return;
    // Ctrl skips the dialog: the last settings at once.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
        finalizeOffset(context);
        return;
    }
    openToolDialog<OffsetDialog>(context, new OffsetDialog(context, context.dialogParent()), false, offsetClosed);
}

void selectCircles(AppContext& context)
{
    if (!context.document())
        return;
    auto* dialog = new CircleSelector(context, context.dialogParent());
    dialog->originalSelection = context.selection().list.shapes;
    const QPointer<CircleSelector> guard(dialog);
    if (!context.showToolWindow(dialog, false, [&context, guard](int result) {
            if (guard)
                circleSelectorClosed(context, guard.data(), result == QDialog::Accepted);
        }))
        delete dialog;
}

bool selectedArray(const AppContext& context)
{
    return toolAllowsCommands(context) && classifyArraySelection(context.selection().list.shapes).array;
}

// Bitmaps have no outline to offset.
bool offsetable(const AppContext& context)
{
    return anySelectedAndToolAllows(context) && !selectionSummary(context).allBitmaps[0];
}

// Circles are looked for in the whole drawing, whatever is selected.
bool drawingHasShapes(const AppContext& context)
{
    const ProjectDocument* document = context.document();
    return document && document->shapes.head;
}

} // namespace

namespace {

// The window's one dock, shown and put in front of the docks tabbed with it.
void showProperties(AppContext& context)
{
    QWidget* window = context.dialogParent();
    if (auto* dock = window ? window->findChild<ShapePropertiesWidget*>() : nullptr) {
        dock->show();
        dock->raise();
    }
}

} // namespace

QList<CommandRow> shapeDialogCommands()
{
    return {
        {"actionGrid_Array", gridArray, anySelectedAndToolAllows, "GridArray"},
        {"actionCircularArray", circularArray, anySelectedAndToolAllows, "CircularArray"},
        {"actionEdit_Array", editArray, selectedArray},
        {"actionOffset", offset, offsetable, "ModifierOffset"},
        {"actionSelect_Circles", selectCircles, drawingHasShapes},
        {"actionShow_Properties", showProperties},
    };
}

void finalizeOffset(AppContext& context, bool perShape)
{
    const Preferences* prefs = context.preferences();
    ProjectDocument* document = context.document();
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!prefs || !document || shapes.isEmpty())
        return;
    const int direction = prefs->OffsetDirection;
    PathOffsetter primary;
    primary.distance = direction == Outward ? prefs->OffsetDistance : -prefs->OffsetDistance;
    primary.cornerStyle = prefs->OffsetCorners;
    primary.inputShapes = shapes;
    // The outer-only choice applies to the inward offset of "both ways" alone.
    primary.outerOnly = prefs->OffsetOuterOnly;
    bool accepted = computeOffset(primary, perShape, prefs->OffsetOptimizeOutput);
    std::unique_ptr<Shape> inward(std::exchange(primary.result, nullptr));
    std::unique_ptr<Shape> outwardResult;
    if (accepted && direction == BothWays) {
        PathOffsetter outward;
        outward.distance = prefs->OffsetDistance;
        outward.cornerStyle = prefs->OffsetCorners;
        outward.inputShapes = shapes;
        accepted = computeOffset(outward, perShape, prefs->OffsetOptimizeOutput);
        outwardResult.reset(std::exchange(outward.result, nullptr));
    }
    if (!accepted) {
        showWarningMessage(QCoreApplication::translate("MainWindow", "Offset Shapes"),
                           QCoreApplication::translate("MainWindow",
                                                       "A selected shape has a point too far away or not a number: "
                                                       "the shapes were not offset"),
                           false, false, context.dialogParent());
        return;
    }
    QList<Shape*> results;
    for (std::unique_ptr<Shape>* made : {&inward, &outwardResult})
        if (*made)
            results.append(made->release());
    if (results.isEmpty())
        return;
    UndoHistory& history = context.undo();
    history.beginGroup();
    //: undo name for 'Offset Shapes'
    history.setGroupName(QCoreApplication::translate("MainWindow", "Offset shapes"));
    //: undo name for 'Offset' single shape
    history.push(new UndoImportShape(document, results, QCoreApplication::translate("MainWindow", "Offset"),
                                     allFromOneArray(shapes), nullptr));
    if (prefs->OffsetDeleteOriginals)
        history.push(new UndoDeleteShapes(document, shapes, false));
    if (prefs->OffsetSelectOutput)
        history.push(new UndoChangeSelection(results));
    history.endGroup();
}
