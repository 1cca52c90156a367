#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"

#include <QList>

class Shape;

// Moves shapes by an offset. Moves of the same shapes pushed within the merge
// window (a drag) become one entry whose offset is their sum.
class UndoMoveShapes : public UndoNode
{
public:
    UndoMoveShapes(const QList<Shape*>& shapes, const Point2& delta);
    UndoMoveShapes(Shape* shape, const Point2& delta);

    QString name() const override { return QStringLiteral("Move selection"); }
    void undo() override { apply({-delta.x, -delta.y}); }
    void redo() override { apply(delta); }
    int typeId() const override { return UndoType_MoveShapes; }
    bool mergeWith(UndoNode* previous) override;

    Point2 offset() const { return delta; }

private:
    void apply(const Point2& offset) const;

    QList<Shape*> shapes;
    Point2 delta;
    qint64 stamp;
};
