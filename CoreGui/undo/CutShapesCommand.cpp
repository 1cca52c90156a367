#include "undo/CutShapesCommand.h"

#include "shapeops/ShapeCut.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImageCrop.h"

#include <QCoreApplication>

namespace {

bool isClosedPathLike(Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
    case ShapeKind::Bitmap:
    case ShapeKind::Text:
        return false;
    default:
        return shape->GetPath() && shape->IsClosed();
    }
}

// One result group ("Outside" or "Inside") added with its image crops; none
// when there is nothing to hold.
GroupShape* addResultGroup(ProjectDocument& document, const QString& name, const QList<Shape*>& whole,
                           const QList<Shape*>& pieces, const QList<ShapeCut::MaskPair>& masks)
{
    if (whole.isEmpty() && pieces.isEmpty() && masks.isEmpty())
        return nullptr;
    auto* group = new GroupShape;
    for (Shape* s : whole + pieces)
        group->AddChild(s, false);
    for (const ShapeCut::MaskPair& pair : masks) {
        group->AddChild(pair.first, false);
        group->AddChild(pair.second, false);
    }
    group->invalidate();
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(name);
    history.push(new UndoAddNewShapes(&document, group, nullptr, true));
    for (const ShapeCut::MaskPair& pair : masks)
        history.push(new UndoApplyCropToImage(&document, static_cast<BitmapShape*>(pair.first), pair.second));
    history.endGroup();
    return group;
}

} // namespace

QString cutShapesMessage(CutShapesOutcome outcome)
{
    switch (outcome) {
    case CutShapesOutcome::TooFewShapes:
        return QCoreApplication::translate(
            "CutShapes", "You need to select at least one shape to be cut, and one shape as the cutter");
    case CutShapesOutcome::CutterNotClosedPath:
        return QCoreApplication::translate("CutShapes",
                                           "The cutting shape must be a single, closed path, not a group, bitmap, or text");
    case CutShapesOutcome::OutOfRange:
        return QCoreApplication::translate("CutShapes",
                                           "A filled shape or the cutting shape has a point too far away or not a "
                                           "number: the shapes were not cut");
    case CutShapesOutcome::Done:
        break;
    }
    return {};
}

CutShapesOutcome cutShapes(ProjectDocument& document, const QList<Shape*>& selection)
{
    if (selection.size() < 2)
        return CutShapesOutcome::TooFewShapes;
    if (!isClosedPathLike(selection.last()))
        return CutShapesOutcome::CutterNotClosedPath;
    ShapeCut cut;
    if (!cut.setShapes(selection))
        return CutShapesOutcome::CutterNotClosedPath;
    if (!cut.run())
        return CutShapesOutcome::OutOfRange;

    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Cut Shapes"));
    history.push(new UndoDeleteShapes(&document, selection, false));
    QList<Shape*> results;
    if (GroupShape* g = addResultGroup(document, QStringLiteral("Outside"), cut.outsideWhole, cut.outsidePieces,
                                       cut.outsideMasks))
        results.append(g);
    if (GroupShape* g = addResultGroup(document, QStringLiteral("Inside"), cut.insideWhole, cut.insidePieces,
                                       cut.insideMasks))
        results.append(g);
    history.push(new UndoChangeSelection(results));
    history.endGroup();
    return CutShapesOutcome::Done;
}
