#pragma once

#include "canvas/CanvasMouse.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <functional>

class BarCodeShape;

// Tool 31: a drag from corner to corner sizes a new barcode (its width is the
// longer side of the drag; the symbol's proportions give the height). It takes
// the last barcode settings from the preferences and an empty content, goes on
// the current layer and becomes the selection in one undo step, "Create Bar
// Code"; then created runs, which opens the barcode editor on it.
class BarCodeTool : public UITool
{
public:
    explicit BarCodeTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_BarCode; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override { last = m; }
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override { dragging = false; }
    bool isBusy() const override { return dragging; }

    // hook-given: by Create Bar Code, which opens the editor on the new barcode
    std::function<void(BarCodeShape*)> created;

private:
    // Corners of the drag in document millimetres.
    void frame(const CanvasMouse& m, Point2& low, Point2& high) const;

    bool dragging = false;
    Point2 start;
    CanvasMouse last;
};
