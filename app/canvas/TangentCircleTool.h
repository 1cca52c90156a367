#pragma once

#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/TangentCircles.h"

#include <QList>

// Tool 26: with three circles selected, shows every circle that touches all
// three; a click on one adds it to the drawing on the current layer. While
// the tool runs, the history's newest entry is its marker, so one undo leaves
// the tool; the marker goes before the first circle is added and when the
// tool is left.
class TangentCircleTool : public UITool
{
public:
    explicit TangentCircleTool(EditWindow& canvas);
    ~TangentCircleTool() override;

    int id() const override { return Tool_TangentCircle; }
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void projectChanged() override { findCandidates(); }

    const QList<TangentCircle>& candidates() const { return found; }

private:
    void findCandidates();
    // The candidate whose outline passes nearest the point, within the pick
    // distance; -1 for none.
    int candidateAt(const Point2& point) const;
    void create(const TangentCircle& circle);

    QList<TangentCircle> found;
    int hovered = -1;
};
