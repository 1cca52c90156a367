#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <QList>

class PathShape;
class Shape;

// Tool 13: a click on a corner where two straight edges meet rounds it with
// an arc of the radius set in the main window's radius box. A shape that is
// not a path yet (a rectangle, a polygon, a star) becomes one first; the
// conversion and the rounding are one undo step. The corner under the
// pointer is marked and its arc previewed.
class RoundCornersTool : public UITool
{
public:
    explicit RoundCornersTool(EditWindow& canvas);
    ~RoundCornersTool() override;

    int id() const override { return Tool_RoundCorners; }
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override { hovered = {}; }
    void projectChanged() override { hovered = {}; }

    // A corner of a shape's outline: the line primitive that ends there (the
    // next one starts there) and the three points in document millimetres.
    struct Corner {
        Shape* shape = nullptr;
        int prim = -1;
        Point2 before;
        Point2 point;
        Point2 after;
        bool valid() const { return shape != nullptr; }
    };
    // The corner of an unlocked, visible shape nearest to the point within
    // the tolerance (millimetres), or none.
    Corner cornerAt(const Point2& point, float tolerance) const;
    // The corner of the path at the point (within a hair), or none.
    static Corner cornerOf(Shape* shape, const Point2& point, float tolerance);

private:
    float radius() const;
    // Converts the shape to a path when it is none yet and rounds the corner,
    // as one step; false (and a status message) when it could not.
    bool round(const Corner& corner);

    Corner hovered;
};
