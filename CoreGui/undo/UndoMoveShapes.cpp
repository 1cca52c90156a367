#include "undo/UndoMoveShapes.h"

#include "base/LaserEvent.h"
#include "shapes/Shape.h"
#include "undo/UndoClock.h"
#include "undo/UndoTransformRule.h"

#include <QHash>

UndoMoveShapes::UndoMoveShapes(const QList<Shape*>& shapes, const Point2& delta)
    : shapes(shapes), delta(delta), stamp(undoClockMs())
{
    // Every start read before any shape moves (a shape listed twice starts
    // where it was); then the rule asked and each shape placed while it is
    // at hand: the rule's answers are those of the steps that follow.
    starts.reserve(shapes.size());
    for (const Shape* s : shapes)
        starts.append(s ? Point2(s->transform.dx, s->transform.dy) : Point2());
    QList<qsizetype> placed;
    placed.reserve(shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        Shape* s = shapes[i];
        if (!s || transformPassesOver(s))
            continue;
        placed.append(i);
        s->TranslateTo(starts[i] + delta);
    }
    // Kept for the steps only when some shape stays: a history of moves of everything keeps no lists.
    if (placed.size() == shapes.size())
        steppedAll = true;
    else
        stepped = std::move(placed);
    announce();
}

UndoMoveShapes::UndoMoveShapes(Shape* shape, const Point2& delta) : UndoMoveShapes(QList<Shape*>{shape}, delta) {}

void UndoMoveShapes::setOffset(const Point2& offset)
{
    delta = offset;
    if (steppedAll) {
        for (qsizetype i = 0; i < shapes.size(); ++i)
            shapes[i]->TranslateTo(starts[i] + delta);
        announce();
        return;
    }
    placeEach(stepped, delta);
}

QList<qsizetype> UndoMoveShapes::placedNow() const
{
    QList<qsizetype> placed;
    placed.reserve(shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i)
        if (shapes[i] && !transformPassesOver(shapes[i]))
            placed.append(i);
    return placed;
}

void UndoMoveShapes::placeEach(const QList<qsizetype>& indices, const Point2& offset) const
{
    for (const qsizetype i : indices)
        shapes[i]->TranslateTo(starts[i] + offset);
    announce();
}

void UndoMoveShapes::announce()
{
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}

bool UndoMoveShapes::mergeWith(UndoNode* previous)
{
    if (!previous || previous->typeId() != UndoType_MoveShapes)
        return false;
    auto* p = static_cast<UndoMoveShapes*>(previous);
    if (!withinUndoMergeWindow(p->stamp, stamp) || p->shapes.size() != shapes.size())
        return false;
    // Placed from where the shapes were before the first of the moves.
    if (p->shapes == shapes) {
        starts = p->starts;
    } else {
        QHash<const Shape*, qsizetype> earlier;
        for (qsizetype i = 0; i < p->shapes.size(); ++i)
            earlier.insert(p->shapes[i], i);
        QList<Point2> merged;
        merged.reserve(shapes.size());
        for (const Shape* s : std::as_const(shapes)) {
            const auto it = earlier.constFind(s);
            if (it == earlier.cend())
                return false;
            merged.append(p->starts[*it]);
        }
        starts = merged;
    }
    delta = {p->delta.x + delta.x, p->delta.y + delta.y};
    return true;
}
