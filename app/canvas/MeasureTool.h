#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <QObject>
#include <QPointer>

class MeasureReadout;
class Shape;

// Tool 28: measures without changing anything. A drag reports the straight
// line from the (snapped) press point to the pointer (Shift keeps it at 0, 45
// or 90 degrees; Ctrl does not snap); hovering reports the path segment under
// the pointer; the release reports the shape under it. The figures go to the
// readout window it was given, which the window closes with the tool.
class MeasureTool : public UITool
{
public:
    explicit MeasureTool(EditWindow& canvas) : UITool(canvas) {}
    ~MeasureTool() override;

    int id() const override { return Tool_Measure; }
    // The readout is a QObject that implements MeasureReadout; the tool
    // forgets it when it is deleted.
    void setReadout(QObject* readout) { readoutObject = readout; }

    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override { dragging = false; }
    bool isBusy() const override { return dragging; }

private:
    MeasureReadout* readout() const;
    float tolerance() const;
    Shape* shapeAt(const Point2& point) const;
    void hover(const Point2& point);

    QPointer<QObject> readoutObject;
    bool dragging = false;
    Point2 start;
    Point2 end;
    Shape* lastShape = nullptr;
    int lastSegment = -1;
};
