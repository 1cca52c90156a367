#pragma once

#include "undo/UndoNode.h"

// Changes nothing: pushed last into a group of property changes so that
// undoing and redoing the group refreshes the property panel and the views
// (LE_ShapePropertiesChanged, then LE_ShapesAddedRemoved, at every step).
class UndoShapeLEEvents : public UndoNode
{
public:
    UndoShapeLEEvents();

    QString name() const override { return QString(); }
    void undo() override { announce(); }
    void redo() override { announce(); }

private:
    static void announce();
};
