#pragma once

#include "geometry/Point2.h"
#include "shapes/ShapeTabState.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QList>

class Shape;

// Shears shapes about an origin (shx into x by y, shy into y by x); undo sets
// the transforms and tabs they had.
class UndoShearShapes : public UndoNode
{
public:
    UndoShearShapes(const QList<Shape*>& shapes, const Point2& shear, const Point2& origin);

    QString name() const override { return QStringLiteral("Shear Selection"); }
    void undo() override;
    void redo() override;

private:
    Point2 shear;
    Point2 origin;
    QList<Shape*> shapes;
    // Of the latest apply, one entry each per sheared shape.
    QList<XForm> savedTransforms;
    QList<ShapeTabState> tabStates;
};
