#include "undo/TrimPathCommand.h"

#include "base/UserQuestions.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "shapeops/SegmentPick.h"
#include "shapeops/ShapeJoiner.h"
#include "shapeops/TrimPathStretch.h"
#include "shapes/path/PathShape.h"
#include "undo/JoinShapesCommand.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

namespace {

constexpr float trimJoinTolerance = 0.02f;

bool validCuts(const SegmentPick& pick)
{
    if (!pick.shape || !pick.path)
        return false;
    if (pick.cut1Pos < 0 || pick.cut2Pos < 0) {
        qDebug().nospace() << "Invalid prim index: " << pick.cut1Pos << " | " << pick.cut2Pos;
        return false;
    }
    return true;
}

// The picked shape's outline as a path in world coordinates with the shape's
// layer, so that rectangles, ellipses and stars trim like paths.
std::unique_ptr<PathShape> outlineCopy(const SegmentPick& pick)
{
    auto copy = std::make_unique<PathShape>();
    copy->CopyBase(*pick.shape);
    copy->setGeometry(pick.path->geometry(), true);
    copy->SetTransform(pick.shape->GetWorldTransform());
    return copy;
}

// The remains from cut `from` to cut `to`; pieces without primitives are left out.
QList<Shape*> remains(const SegmentPick& pick, const PathShape& outline, bool forward, CutSetting* layer)
{
    const TrimCut cut1{pick.cut1, pick.cut1Pos, pick.cut1T};
    const TrimCut cut2{pick.cut2, pick.cut2Pos, pick.cut2T};
    QList<Shape*> pieces;
    if (forward)
        trimPathStretch(pieces, outline, cut1, cut2, pick.chain, pick.closed);
    else
        trimPathStretch(pieces, outline, cut2, cut1, pick.chain, true);
    for (Shape* s : std::as_const(pieces))
        s->cutSetting = layer;
    return pieces;
}

// The selected top-level shapes but the picked one, in drawing order, then
// the remains when the picked shape was selected.
QList<Shape*> selectionAfter(const ProjectDocument& document, Shape* picked, const QList<Shape*>& pieces)
{
    const QList<Shape*> selected = selectedShapesForUndo();
    QList<Shape*> result;
    for (MinNode* n = document.shapes.head; n; n = n->next) {
        auto* s = static_cast<Shape*>(n);
        if (s != picked && selected.contains(s))
            result.append(s);
    }
    if (selected.contains(picked))
        result.append(pieces);
    return result;
}

// Joins the remains with the top-level paths that crossed the stretch.
void joinWithCutters(SegmentPick& pick, ProjectDocument& document, const QList<Shape*>& pieces)
{
    QSet<Shape*> cutters = pick.cutters;
    cutters.remove(pick.shape);
    // Top-level paths in drawing order, so that hash order never decides what joins first.
    QList<Shape*> list;
    for (MinNode* n = document.shapes.head; n; n = n->next) {
        auto* s = static_cast<Shape*>(n);
        if (cutters.contains(s) && s->GetType() == ShapeKind::Path)
            list.append(s);
    }
    for (Shape* p : pieces)
        if (p->GetType() == ShapeKind::Path && !cutters.contains(p))
            list.append(p);
    if (list.size() < 2)
        return;
    ShapeJoiner joiner;
    joiner.tolerance = trimJoinTolerance;
    joiner.setShapes(list);
    joinShapes(joiner, &document);
}

void pushAdd(ProjectDocument& document, const QList<Shape*>& shapes)
{
    if (!shapes.isEmpty())
        undoHistory().push(new UndoAddNewShapes(&document, shapes, nullptr, false));
}

} // namespace

bool pickSegment(SegmentPick& pick, const ProjectDocument& document, Shape* shape, int prim, float t)
{
    QList<Shape*> candidates;
    if (shape)
        document.ShapesInOrTouchingRect(pick.searchArea(shape), candidates, false);
    return pick.pick(shape, prim, t, candidates);
}

bool trimSegment(SegmentPick& pick, ProjectDocument& document, bool join)
{
    if (!validCuts(pick))
        return false;
    const std::unique_ptr<PathShape> outline = outlineCopy(pick);
    const QList<Shape*> pieces = remains(pick, *outline, true, pick.shape->cutSetting);
    const QList<Shape*> selection = selectionAfter(document, pick.shape, pieces);

    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Trim Path"));
    pushAdd(document, pieces);
    history.push(new UndoDeleteShapes(&document, pick.shape));
    history.push(new UndoChangeSelection(selection));
    if (join)
        joinWithCutters(pick, document, pieces);
    history.endGroup();
    return true;
}

bool cutSegmentToNewLayer(SegmentPick& pick, ProjectDocument& document, bool join)
{
    if (!validCuts(pick))
        return false;
    const std::unique_ptr<PathShape> outline = outlineCopy(pick);
    const QList<Shape*> rest = remains(pick, *outline, true, pick.shape->cutSetting);
    const QList<Shape*> segment = remains(pick, *outline, false, layerSettingAt(currentLayerIndex(), false));
    const QList<Shape*> selection = selectionAfter(document, pick.shape, rest);

    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Trim Path"));
    pushAdd(document, rest);
    history.push(new UndoDeleteShapes(&document, pick.shape));
    pushAdd(document, segment);
    history.push(new UndoChangeSelection(selection));
    if (join)
        joinWithCutters(pick, document, rest);
    history.endGroup();
    return true;
}

bool applySegmentPick(SegmentPick& pick, ProjectDocument& document, bool join, bool toLayer)
{
    if (!pick.shape)
        return false;
    if (!toLayer)
        return trimSegment(pick, document, join);
    if (pick.shape->cutSetting == layerSettingAt(currentLayerIndex(), false)) {
        const bool yes = showWarningMessage(
            QCoreApplication::translate("SegmentPick", "Cut segment to new layer"),
            QCoreApplication::translate("SegmentPick", "The selected layer is the same as the layer for the "
                                                       "segment being cut.\nAre you sure you want to do this?"),
            true, true);
        if (!yes)
            return false;
    }
    return cutSegmentToNewLayer(pick, document, join);
}
