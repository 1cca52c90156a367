#pragma once

#include "undo/UndoNode.h"

#include <QList>

class CutSetting;
class Shape;

// Moves shapes to the layer of another palette index: every leaf (groups are
// entered; locked shapes and virtual arrays of the list are left) takes the
// vector setting of the index, an image its image setting, and the use
// counts follow. With keepBitmaps images stay where they are. Undo gives
// every leaf back the very setting it had, and the layers the priorities
// they had. The palette's current layer follows the applied index.
class UndoChangeCutIndex : public UndoNode
{
public:
    UndoChangeCutIndex(int oldIndex, int newIndex, const QList<Shape*>& shapes, bool keepBitmaps);

    QString name() const override { return QStringLiteral("Select new cut index"); }
    void undo() override;
    void redo() override;

private:
    void apply(bool forward);
    void visit(Shape* shape, bool forward);

    int oldIndex;
    int newIndex;
    bool toolStateChanged = false;
    bool keepBitmaps;
    QList<Shape*> shapes;
    // Per leaf in depth-first order, filled by redo: the setting it had.
    QList<CutSetting*> oldSettings;
    int leafCounter = 0;
    // Layers lose their priority when their last shape leaves (AddCutRef);
    // the priorities from before the latest redo come back on undo.
    QList<CutSetting*> savedLayers;
    QList<int> savedPriorities;
};
