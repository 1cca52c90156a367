#pragma once

#include "canvas/DraggedEdit.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <QList>

class Shape;

// Tool 21: a click sets the pivot; a drag from any point then turns the
// selection about the pivot so that the grabbed point's direction follows
// the pointer (Shift in 15 degree steps). With Alt the selection is also
// scaled by the ratio of the pointer's distance from the pivot to the
// grabbed point's. Each drag is one undo step; the pivot stays for the next
// one until Esc clears it.
class TwoPointTool : public UITool
{
public:
    explicit TwoPointTool(EditWindow& canvas) : UITool(canvas) {}
    ~TwoPointTool() override;

    int id() const override { return Tool_TwoPointRotateScale; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override;
    bool isBusy() const override { return dragging; }
    bool repeatLastMove() override;

    bool hasPivot() const { return pivotSet; }
    Point2 pivotPoint() const { return pivot; }

private:
    void dragTo(const CanvasMouse& m);
    void endDrag();

    bool pivotSet = false;
    Point2 pivot;
    bool dragging = false;
    Point2 grabbed;
    Point2 current;
    QList<Shape*> dragged;
    DraggedEdit edit;
    CanvasMouse last;
};
