#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

// Tool 12: a click sends the laser head to that point of the workspace
// (clamped to it) through the main window's machine control. The main window
// ends the tool after a quiet spell; every move gives it its full time again.
class PositionLaserTool : public UITool
{
public:
    explicit PositionLaserTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_PositionLaser; }
    void mouseRelease(const CanvasMouse& m) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::PointingHandCursor; }
};
