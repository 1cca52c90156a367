#pragma once

#include "undo/UndoNode.h"

// Sets the material height of whichever project is current when it runs.
class UndoEditMaterialHeight : public UndoNode
{
public:
    UndoEditMaterialHeight(float newHeight, float oldHeight);

    QString name() const override { return QStringLiteral("Set Material Height"); }
    void undo() override { apply(oldHeight); }
    void redo() override { apply(newHeight); }

private:
    static void apply(float height);

    float oldHeight;
    float newHeight;
};
