#pragma once

#include "undo/UndoNode.h"

#include <QList>

class Shape;

// A selection change that undo and redo step through like any edit. The
// installed selection announces itself; the command sends nothing.
class UndoChangeSelection : public UndoNode
{
public:
    explicit UndoChangeSelection(const QList<Shape*>& newSelection);

    QString name() const override;
    void undo() override;
    void redo() override;
    bool changesDocument() const override { return false; }

private:
    QList<Shape*> newSelection;
    QList<Shape*> oldSelection;
};
