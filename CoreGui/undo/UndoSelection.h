#pragma once

#include "shapes/ShapeList.h"

#include <QList>

class Shape;

// What the undo commands need of the main window's selection list: read it,
// replace it as a whole (announced), and edit single members quietly while a
// command is in progress. The main window installs its selection at start-up;
// without one the commands leave the selection alone.
class UndoSelection
{
public:
    virtual ~UndoSelection() = default;
    virtual QList<Shape*> selectedShapes() const = 0;
    // Replaces the whole selection (null entries skipped) and sends
    // LE_SelectionChanged synchronously.
    virtual void setSelection(const QList<Shape*>& shapes) = 0;
    virtual void addToSelection(Shape* shape) = 0;
    virtual void removeFromSelection(Shape* shape) = 0;
    // The new shape takes the old one's place and mark; nothing when the old
    // shape is not selected.
    virtual void replaceInSelection(Shape* oldShape, Shape* newShape) = 0;
};

// The selection as the program keeps it: a shape list in selection mode,
// which marks its members selected.
class ShapeListSelection : public UndoSelection
{
public:
    QList<Shape*> selectedShapes() const override { return list.shapes; }
    void setSelection(const QList<Shape*>& shapes) override;
    void addToSelection(Shape* shape) override { list.add(shape); }
    void removeFromSelection(Shape* shape) override { list.remove(shape); }
    void replaceInSelection(Shape* oldShape, Shape* newShape) override { list.replace(oldShape, newShape); }

    ShapeList list{ShapeList::Selection};
};

// The installed selection, or null; not owned.
void setUndoSelection(UndoSelection* selection);
UndoSelection* undoSelection();

// The installed selection's members (none without one), and a replacement
// of the whole selection that does nothing without one.
QList<Shape*> selectedShapesForUndo();
void selectForUndo(const QList<Shape*>& shapes);
