// Commands that rework many shapes at once: Auto-Group (shapes whose bounds
// overlap become one group), Delete Overlapping Lines (line segments that
// lie on others are removed), Close Paths (nearly closed paths closed within
// a tolerance, in its dialog), Optimize (the selected paths smoothed and
// refitted in its dialog) and Resize Slots (slots of one material thickness
// made fit another, in its tool window). Each change is one undo step.
#include "commands/Commands.h"

#include "arrange/ArrangeSelection.h"
#include "canvas/EditWindow.h"
#include "canvas/SelectionSummary.h"
#include "commands/CommandConditions.h"
#include "canvas/ToolId.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "files/AutosaveKeeper.h"
#include "canvas/SlotResizerTool.h"
#include "shapedialogs/CloseShapesWidget.h"
#include "shapedialogs/OptimizeShapesDialog.h"
#include "shapedialogs/SlotResizerDialog.h"

#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "geometry/OverlapClusters.h"
#include "shapeops/OverlapRemover.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceShapes.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>

#include <memory>
#include <utility>

namespace {

// A shape's outline as a plain document path in world coordinates, with
// the original's layer, order and power; none for shapes without one.
PathShape* worldPath(Shape* shape)
{
    std::unique_ptr<PathShape> path(shape->ToFlattenedPath(outputTolerance(), XForm::identity));
    if (!path)
        return nullptr;
    path->countFlags &= quint8(~Shape::OutputCopy);
    path->sourceGroup = nullptr;
    path->powerScale = shape->powerScale;
    // The output copy carries the power in its control points.
    QList<PathVert>& verts = path->verts.edit();
    for (PathVert& vert : verts)
        vert = PathVert(vert.pos());
    return path.release();
}

// The segments a path draws, by their end points: the remover may renumber
// vertices without changing what is drawn.
QList<std::pair<Point2, Point2>> segmentsOf(const PathShape& path)
{
    QList<std::pair<Point2, Point2>> segments;
    for (const PathPrim& prim : path.prims)
        segments.append({path.verts.at(prim.p0).pos(), path.verts.at(prim.p1).pos()});
    return segments;
}


void autoGroup(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    const QList<Shape*> scope = unlockedScope(context.selection().selectedShapes(), *document);
    QList<Rect2> boxes;
    for (Shape* shape : scope)
        boxes.append(shape->Bounds());
    QList<QList<Shape*>> groups;
    for (const QList<int>& cluster : overlapClusters(boxes)) {
        if (cluster.size() < 2)
            continue;
        QList<Shape*> members;
        for (const int index : cluster)
            members.append(scope[index]);
        groups.append(members);
    }
    if (groups.isEmpty()) {
        context.showStatusMessage(QCoreApplication::translate("MainWindow", "No overlapping shapes to group"), true);
        return;
    }
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Auto-Group"));
    QList<Shape*> made;
    for (const QList<Shape*>& members : groups) {
        auto* grouping = new UndoGroupShapes(document, members);
        history.push(grouping);
        if (grouping->group())
            made.append(grouping->group());
    }
    history.push(new UndoChangeSelection(made));
    history.endGroup();
    context.canvas()->forgetShapes();
    context.showStatusMessage(QCoreApplication::translate("MainWindow", "%n group(s) made", nullptr, int(made.size())),
                              true);
}

void deleteOverlappingLines(AppContext& context)
{
    ProjectDocument* document = editableDocument(context);
    if (!document)
        return;
    // Groups, arrays and images are left whole: only outlines of their own are trimmed.
    QList<Shape*> originals;
    OverlapRemover remover;
    QList<QList<std::pair<Point2, Point2>>> before;
    for (Shape* shape : unlockedScope(context.selection().selectedShapes(), *document)) {
        const ShapeKind kind = shape->GetType();
        if (kind == ShapeKind::Group || kind == ShapeKind::VirtualArray || kind == ShapeKind::Bitmap)
            continue;
        if (PathShape* path = worldPath(shape)) {
            originals.append(shape);
            remover.shapes.append(path);
            before.append(segmentsOf(*path));
        }
    }
    remover.run(document->uiPrefs.Optimize_OverlapDist);

    QList<Shape*> replaced, replacements, emptied;
    for (qsizetype i = 0; i < originals.size(); ++i) {
        auto* path = static_cast<PathShape*>(remover.shapes[i]);
        if (segmentsOf(*path) == before[i]) {
            delete path;
        } else if (path->prims.isEmpty()) {
            emptied.append(originals[i]);
            delete path;
        } else {
            path->OnChanged();
            replaced.append(originals[i]);
            replacements.append(path);
        }
    }
    if (replaced.isEmpty() && emptied.isEmpty()) {
        context.showStatusMessage(QCoreApplication::translate("MainWindow", "No overlapping lines found"), true);
        return;
    }
    QList<Shape*> kept = context.selection().selectedShapes();
    kept.removeIf([&emptied](Shape* shape) { return emptied.contains(shape); });
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(QCoreApplication::translate("MainWindow", "Delete Overlapping Lines"));
    if (kept.size() != context.selection().list.size())
        history.push(new UndoChangeSelection(kept));
    if (!replaced.isEmpty())
        history.push(new UndoReplaceShapes(document, replaced, replacements,
                                           QCoreApplication::translate("MainWindow", "Trim overlapping lines")));
    if (!emptied.isEmpty())
        history.push(new UndoDeleteListOfShapes(document, emptied));
    history.endGroup();
    context.canvas()->forgetShapes();
    emit context.project().selectionChanged();
}

// The dialog applies its closing to the drawing itself and keeps or takes
// back its one step; the command only pauses autosave around it.
void closeShapesWithTolerance(AppContext& context)
{
    if (!context.document())
        return;
    const AutosavePause noAutosave(context.autosave());
    CloseShapesWidget dialog(context.selection().selectedShapes(), context.document(), context.undo(),
                             context.project().designUnits(), context.dialogParent());
    dialog.exec();
}

// The dialog runs modally over the node-highlight tool, so the nodes it
// removes can be seen; the canvas then gets back the tool it had.
void optimizeSelectedShapes(AppContext& context)
{
    EditWindow* canvas = context.canvas();
    if (!canvas || !context.document())
        return;
    const AutosavePause noAutosave(context.autosave());
    const ToolId returnTool = canvas->toolMode();
    context.selectTool(Tool_NodeHighlight);
    {
        OptimizeShapesDialog dialog(context, context.selection().selectedShapes(), context.dialogParent());
        dialog.exec();
    }
    // Each run dropped the results of the one before.
    canvas->forgetShapes();
    context.selectTool(returnTool);
}

// The tool window beside the canvas, whose slot tool draws the matches;
// closing it gives the canvas back its tool, and OK applies once more.
void resizeSlots(AppContext& context)
{
    EditWindow* canvas = context.canvas();
    if (!canvas || !context.document())
        return;
    auto noAutosave = std::make_shared<AutosavePause>(context.autosave());
    const ToolId returnTool = canvas->toolMode();
    context.selectTool(Tool_SlotResizer);
    auto* tool = dynamic_cast<SlotResizerTool*>(canvas->currentTool());
    auto* dialog = new SlotResizerDialog(context, context.dialogParent());
    dialog->setShapes(context.selection().selectedShapes());
    if (tool)
        tool->setResizer(&dialog->slotResizer(), dialog);
    const auto closed = [&context, dialog, returnTool, noAutosave](int result) {
        context.selectTool(returnTool);
        if (result == QDialog::Accepted)
            dialog->apply();
    };
    if (!context.showToolWindow(dialog, false, closed)) {
        delete dialog;
        context.selectTool(returnTool);
    }
}

} // namespace

QList<CommandRow> shapeCleanupCommands()
{
    return {
        {"actionAuto_Group", autoGroup},
        {"actionDelete_Overlapping_Lines", deleteOverlappingLines},
        {"actionClose_selected_shapes_with_tolerance", closeShapesWithTolerance,
         [](const AppContext& c) { return selectionSummary(c).anyOpenPath && toolAllowsCommands(c); }},
        // The selection bar enables it while something editable is selected.
        {"actionOptimize_selected_shapes", optimizeSelectedShapes},
        {"actionResize_Slots", resizeSlots, anySelectedAndToolAllows},
    };
}
