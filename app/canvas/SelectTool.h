#pragma once

#include "canvas/DraggedEdit.h"
#include "canvas/MovedSelectionBounds.h"
#include "canvas/SelectionHandles.h"
#include "canvas/ShapeKindHandle.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include <QList>
#include <QRectF>

class Shape;

// Tool 1: picks shapes by click or band (Shift adds, Ctrl removes) and moves,
// scales, rotates and shears the selection by dragging it or its handles.
// Each drag is one undo step; the shapes change live while it goes on.
class SelectTool : public UITool
{
public:
    explicit SelectTool(EditWindow& canvas);
    ~SelectTool() override;

    int id() const override { return Tool_Select; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void mouseDoubleClick(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF& widgetPoint) const override;
    void cancel() override;
    // A drag places the handles after each of its steps itself.
    void projectChanged() override
    {
        // What the press measured for a move may have changed.
        if (drag == Drag::Pending)
            movedBounds.clear();
        if (drag == Drag::None || drag == Drag::Pending || drag == Drag::Band)
            placeHandles();
    }
    void viewChanged() override { placeHandles(); }
    bool isBusy() const override { return drag != Drag::None; }
    bool repeatLastMove() override;
    std::optional<Rect2> draggedBounds(const QList<Shape*>& shapes) const override;
    quint64 uniformDrag() const override;

private:
    enum class Drag { None, Pending, Band, Move, Scale, Rotate, Shear, KindHandle };

    void placeHandles();
    // A press on the selection: the set-up of the move it may start.
    void prepareMove();
    void startDrag(const CanvasMouse& m);
    void startMove();
    void dragTo(const CanvasMouse& m);
    void moveTo(const CanvasMouse& m);
    void scaleTo(const CanvasMouse& m);
    void rotateTo(const CanvasMouse& m);
    void shearTo(const CanvasMouse& m);
    void finishBand(const CanvasMouse& m);
    void finishClick(const CanvasMouse& m);
    Shape* shapeAt(const CanvasMouse& m) const;
    // The selection with `picked` added (Shift), removed (Ctrl) or alone.
    QList<Shape*> combined(const QList<Shape*>& picked, Qt::KeyboardModifiers modifiers) const;
    void endDrag();
    void leaveDrag(); // the drag's state let go, the handles left to place

    SelectionHandles handles;
    ShapeKindHandle kindHandle;
    SelectionHandles::Handle grabbed;
    Rect2 startBox; // the selection's bounds when a handle was grabbed
    Drag drag = Drag::None;
    DraggedEdit edit;
    QList<Shape*> dragged;
    MovedSelectionBounds movedBounds; // of `dragged` while they are moved; from a press on them
    quint64 moveNumber = 0;           // of the move under way: the clock when it began
    CanvasMouse press;
    CanvasMouse last;
    Shape* pressedShape = nullptr;
    bool pressedSelected = false;
    QRectF band; // widget pixels
};
