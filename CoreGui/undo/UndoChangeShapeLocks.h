#pragma once

#include "undo/UndoNode.h"

#include <QList>

class Shape;

// Locks or unlocks shapes; only those whose state changes are recorded, so
// undo touches exactly those.
class UndoChangeShapeLocks : public UndoNode
{
public:
    UndoChangeShapeLocks(const QList<Shape*>& shapes, bool lock);

    QString name() const override { return lock ? QStringLiteral("Lock Shapes") : QStringLiteral("Unlock Shapes"); }
    void undo() override;
    void redo() override;

    const QList<Shape*>& changedShapes() const { return shapes; }

private:
    QList<Shape*> shapes;
    QList<bool> oldLocks;
    bool lock;
};
