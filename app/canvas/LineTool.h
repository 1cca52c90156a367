#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"
#include "shapes/path/PathVert.h"

class PathShape;
class Shape;

// Tool 2: draws a path point by point. A click adds a corner joined by a
// straight line; pressing and dragging pulls out the new point's curve handle
// (a smooth point, the segment to it a Bezier). A point placed on the line's
// first point closes the path; Esc, Enter or a double-click end an open
// line, which is then joined with open paths whose ends meet its own (the
// right button keeps the canvas's menu). Starting on an open end of a path continues that path. Shift
// keeps a segment horizontal, vertical or at 45 degrees; Ctrl places points
// without snapping, which otherwise also takes the pointer to where the new
// segment crosses other lines. Each point is one undo step. With the
// preference to return to the selection tool after a shape, an ended line
// does so.
class LineTool : public UITool
{
public:
    explicit LineTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_DrawLines; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void mouseDoubleClick(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override;
    void projectChanged() override;
    bool isBusy() const override { return pressed; }

    // The path being drawn (in the document once it has two points).
    PathShape* currentPath() const { return path; }
    bool drawing() const { return path || hasFirst; }

private:
    // Where a point goes: snapped, constrained with Shift, on the first point
    // when near it.
    Point2 placeOf(const CanvasMouse& m) const;
    Point2 snapToCrossing(const Point2& from, const Point2& raw, const Point2& snapped) const;
    bool nearFirst(const Point2& p) const;
    Point2 lastPoint() const;
    void addPoint(const PathVert& v);
    void startPath(const PathVert& second, int type);
    // An open end of a top-level path at the point, for continuing it.
    bool findOpenEnd(const Point2& p, PathShape*& found, bool& atStart) const;
    void finishLine();
    void joinWithNeighbours();
    void reset();

    PathShape* path = nullptr;
    bool hasFirst = false; // the first point, before the path exists
    PathVert first;
    PathShape* continued = nullptr; // the path the first point continues
    bool continueAtStart = false;
    bool pressed = false;
    bool pulling = false; // dragging out a curve handle
    Point2 pressPoint;
    QPointF pressWidget;
    CanvasMouse last;
};
