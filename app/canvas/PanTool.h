#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

// Tool 17: the left button drags the view.
class PanTool : public UITool
{
public:
    using UITool::UITool;

    int id() const override { return Tool_Pan; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    QCursor cursorAt(const QPointF&) const override;
    void cancel() override { dragging = false; }
    bool isBusy() const override { return dragging; }

private:
    bool dragging = false;
    QPointF from;
};
