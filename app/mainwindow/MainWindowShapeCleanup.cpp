// Commands that rework many shapes at once: Auto-Group (shapes whose bounds
// overlap become one group), Delete Overlapping Lines (line segments that lie
// on others are removed) and Convert to Cut (the selection becomes the paths
// the laser would follow). Each change is one undo step.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "arrange/ArrangeSelection.h"

#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "geometry/OverlapClusters.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "shapeops/OverlapRemover.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoGroupShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoReplaceShapes.h"

#include <memory>
#include <utility>

namespace {

// The selection's unlocked top-level shapes, or the whole drawing's when
// nothing is selected.
QList<Shape*> unlockedScope(const QList<Shape*>& selected, const ProjectDocument& document)
{
    QList<Shape*> scope = selected;
    if (scope.isEmpty())
        for (MinNode* node = document.shapes.head; node; node = node->next)
            scope.append(static_cast<Shape*>(node));
    scope = collectUnlockedShapes(scope);
    scope.removeIf([](const Shape* shape) { return shape->parent; });
    return scope;
}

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

} // namespace

void MainWindow::on_actionAuto_Group_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    const QList<Shape*> scope = unlockedScope(selection().selectedShapes(), *document);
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
        showStatusMessage(tr("No overlapping shapes to group"), true);
        return;
    }
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Auto-Group"));
    QList<Shape*> made;
    for (const QList<Shape*>& members : groups) {
        auto* grouping = new UndoGroupShapes(document, members);
        history.push(grouping);
        if (grouping->group())
            made.append(grouping->group());
    }
    history.push(new UndoChangeSelection(made));
    history.endGroup();
    ui->ewEdit->forgetShapes();
    showStatusMessage(tr("%n group(s) made", nullptr, int(made.size())), true);
}

void MainWindow::on_actionDelete_Overlapping_Lines_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    // Groups, arrays and images are left whole: only outlines of their own are trimmed.
    QList<Shape*> originals;
    OverlapRemover remover;
    QList<QList<std::pair<Point2, Point2>>> before;
    for (Shape* shape : unlockedScope(selection().selectedShapes(), *document)) {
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
        showStatusMessage(tr("No overlapping lines found"), true);
        return;
    }
    QList<Shape*> kept = selection().selectedShapes();
    kept.removeIf([&emptied](Shape* shape) { return emptied.contains(shape); });
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Delete Overlapping Lines"));
    if (kept.size() != selection().list.size())
        history.push(new UndoChangeSelection(kept));
    if (!replaced.isEmpty())
        history.push(new UndoReplaceShapes(document, replaced, replacements, tr("Trim overlapping lines")));
    if (!emptied.isEmpty())
        history.push(new UndoDeleteListOfShapes(document, emptied));
    history.endGroup();
    ui->ewEdit->forgetShapes();
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_actionConvert_to_cut_triggered()
{
    ProjectDocument* document = editableDocument();
    if (!document)
        return;
    const QList<Shape*> shapes = unlockedScope(selection().selectedShapes(), *document);
    if (shapes.isEmpty())
        return;
    // The paths depend on the machine's driver and settings.
    if (!currentProtocol() || !currentDevice()) {
        showStatusMessage(tr("Choose a machine first: the cut paths depend on it"), false);
        return;
    }
    Rect2 bounds(shapes.first()->Bounds());
    for (Shape* shape : shapes)
        bounds.unite(shape->Bounds());
    CutBuilder cuts;
    if (!jobPanel->road().processJob(shapes, bounds, JobRoad::BuildOnly, JobSettings::AbsoluteCoords, &cuts,
                                     QString(), nullptr) ||
        cuts.output.isEmpty())
        return;
    // The plan's paths are in document coordinates on the plan's layer
    // copies; the converted shapes go back onto the document's layers.
    auto* result = new GroupShape;
    for (Shape* planned : std::as_const(cuts.output)) {
        Shape* copy = planned->Clone();
        copy->countFlags &= quint8(~Shape::OutputCopy);
        if (auto* path = dynamic_cast<PathShape*>(copy))
            path->sourceGroup = nullptr;
        const CutSetting* setting = planned->cutSetting;
        copy->cutSetting = setting && setting->layer ? layerSettingAt(setting->layer->index, false) : nullptr;
        result->AddChild(copy, false);
    }
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Convert to Cut"));
    history.push(new UndoImportShape(document, result, tr("Convert to Cut"), false, nullptr));
    history.push(new UndoDeleteListOfShapes(document, shapes));
    history.push(new UndoChangeSelection({result}));
    history.endGroup();
    ui->ewEdit->forgetShapes();
}
