#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

class Shape;

// Tool 20: shows where and which way every outline is cut (a ring on the
// start vertex, an arrow just after it along the cut) and changes it: a
// click on an outline makes the vertex nearest the click the start, Shift
// and a click reverses the cut direction, Ctrl and a click resets both
// (no start vertex, forwards). Each click is one undo step.
class StartPointsTool : public UITool
{
public:
    explicit StartPointsTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_StartPoints; }
    void mousePress(const CanvasMouse& m) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF& widgetPoint) const override;

    // Where the direction marker of the shape's outline sits and which way
    // the cut runs there (a unit vector); false for a shape without one.
    static bool directionMarker(Shape& shape, Point2& at, Point2& heading);

private:
    // The topmost shape at the point whose outline keeps a start point.
    Shape* shapeAt(const QPointF& widgetPoint) const;
};
