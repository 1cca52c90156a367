#pragma once

#include "undo/UndoNode.h"

#include <QtGlobal>

class Shape;

// Sets where cutting of a shape's outline starts and which way it runs: the
// outline path's start vertex (-1 for none) and its direction word (not 0:
// cut backwards from the start). The geometry is not touched.
class UndoSetPathStart : public UndoNode
{
public:
    UndoSetPathStart(Shape* shape, qint32 startVertex, qint32 direction);

    QString name() const override { return QStringLiteral("Set start point"); }
    void undo() override { apply(oldStart, oldDirection); }
    void redo() override { apply(newStart, newDirection); }

private:
    void apply(qint32 startVertex, qint32 direction) const;

    Shape* shape;
    qint32 newStart;
    qint32 newDirection;
    qint32 oldStart = -1;
    qint32 oldDirection = 0;
};
