#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

class UndoCreateShape;
struct LayerRecord;

// Tools 3 to 10: drag out a rectangle, ellipse, triangle, pentagon, polygon,
// octagon, star or dual star from corner to corner (Shift: equal sides,
// Ctrl: from the centre, no snapping). The new shape goes on the current
// layer and becomes the selection, both in one undo step.
class ShapeTool : public UITool
{
public:
    ShapeTool(EditWindow& canvas, int toolId);

    static bool handles(int toolId) { return toolId >= Tool_Rectangle && toolId <= Tool_DualStar; }

    int id() const override { return toolId; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override { dragging = false; }
    bool isBusy() const override { return dragging; }
    bool repeatLastMove() override;

private:
    // Centre and full size of the shape the drag describes.
    void frame(const CanvasMouse& m, Point2& centre, Point2& size);
    UndoCreateShape* makeCommand(const Point2& centre, const Point2& size, const LayerRecord& layer) const;

    int toolId;
    bool dragging = false;
    Point2 start;
    CanvasMouse last;
};
