#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class Shape;

// Rotates shapes about a centre; undo sets the transforms they had.
class UndoRotateShapes : public UndoNode
{
public:
    UndoRotateShapes(const QList<Shape*>& shapes, float angle, const Point2& centre);

    QString name() const override { return QStringLiteral("Rotate Selection"); }
    void undo() override;
    void redo() override;

private:
    Point2 centre;
    float angle;
    QList<Shape*> shapes;
    QList<XForm> savedTransforms; // of the latest apply, one per rotated shape
};
