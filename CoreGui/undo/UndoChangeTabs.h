#pragma once

#include "geometry/Point2.h"
#include "shapes/ShapeTabState.h"
#include "undo/UndoNode.h"

#include <QList>

#include <memory>

class Shape;
class UndoReplaceCutSetting;

// One tab edit of one shape (add, remove, remove all) or a backup of its tab
// state, with what the edit implies for its layer: placing tabs turns the
// layer's tabs on (and, following the layer, its manual tabs), removing all
// turns them off. Undo gives the shape and the layer their former state.
class UndoChangeTabs : public UndoNode
{
public:
    enum Kind { AddTab = 0, RemoveTab = 1, RemoveAllTabs = 2, BackupTabState = 5 };

    UndoChangeTabs(Shape* shape, int kind, const Point2& point, bool followLayer);
    ~UndoChangeTabs() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void bringLayerInLine();

    Shape* shape;
    ShapeTabState saved;
    Point2 point;
    int kind;
    bool followLayer;
    std::unique_ptr<UndoReplaceCutSetting> layerChange;
};

// Switches shapes between automatic and manually placed tabs; undo gives each
// shape its own former mode and points.
class UndoChangeTabType : public UndoNode
{
public:
    UndoChangeTabType(const QList<Shape*>& shapes, bool automatic);

    // Whether some shape was not in the new mode yet (else the step does nothing).
    bool changesSomething() const { return changes; }

    QString name() const override { return QStringLiteral("Change tab type"); }
    void undo() override;
    void redo() override;

private:
    QList<Shape*> shapes;
    bool automatic;
    QList<ShapeTabState> saved; // one per shape
    bool changes = false;      // some shape is not in the new mode yet
};
