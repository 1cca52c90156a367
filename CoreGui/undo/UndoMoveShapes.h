#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"

#include <QList>

class Shape;

// Moves shapes by an offset. Each shape is placed from where it started
// (its own offset then plus the move), never by adding to where it is: undo
// puts it back exactly, and a drag that changes the offset at every step
// ends where its last step put it. Moves of the same shapes pushed within
// the merge window (nudges) become one entry whose offset is their sum.
class UndoMoveShapes : public UndoNode
{
public:
    UndoMoveShapes(const QList<Shape*>& shapes, const Point2& delta);
    UndoMoveShapes(Shape* shape, const Point2& delta);

    QString name() const override { return QStringLiteral("Move selection"); }
    void undo() override { placeAt({}); }
    void redo() override { placeAt(delta); }
    int typeId() const override { return UndoType_MoveShapes; }
    bool mergeWith(UndoNode* previous) override;

    Point2 offset() const { return delta; }
    // Moves the shapes by another offset from where they started (a drag's next step).
    void setOffset(const Point2& offset);

private:
    void placeAt(const Point2& offset) const { placeEach(placedNow(), offset); }
    // The indices of the shapes the transform rule lets the move place now.
    QList<qsizetype> placedNow() const;
    void placeEach(const QList<qsizetype>& indices, const Point2& offset) const;
    static void announce();

    // Those a drag's steps place: the rule's answers when the shapes were first
    // placed hold for the next steps, as nothing locks a shape or attaches a
    // text meanwhile. All of them, or those listed.
    bool steppedAll = false;
    QList<qsizetype> stepped;

    QList<Shape*> shapes;
    QList<Point2> starts; // each shape's own offset before the move
    Point2 delta;
    qint64 stamp;
};
