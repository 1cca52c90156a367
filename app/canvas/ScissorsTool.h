#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "shapeops/SegmentPick.h"

#include <QPainterPath>
#include <QString>

// Tool 25: trims paths. Moving the pointer over a path picks the stretch
// between the nearest crossings on either side and highlights it; a click
// removes it and joins the remains with the lines that crossed them (Ctrl
// held: no join), or with Shift moves the stretch onto the current layer.
class ScissorsTool : public UITool
{
public:
    explicit ScissorsTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_Scissors; }
    void mouseMove(const CanvasMouse& m) override;
    void mousePress(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override { clearPick(); }
    void projectChanged() override { clearPick(); }

    // What the tool tells the user about the pointer's place.
    QString statusText() const { return status; }
    bool hasPick() const { return pick.shape != nullptr; }

private:
    // Picks the stretch under the pointer; false when there is none.
    bool pickAt(const CanvasMouse& m);
    void clearPick();

    SegmentPick pick;
    QPainterPath stretch; // the picked stretch, document millimetres
    bool pressed = false;
    QString status;
};
