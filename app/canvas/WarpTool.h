#pragma once

#include "canvas/ControlPointMapTool.h"
#include "canvas/ToolId.h"

// Tool 22: the four corners of the selection's bounds, dragged one at a
// time, warp the selection bilinearly (WarpMap); accepted, the session is
// one "Warp shapes" entry.
class WarpTool : public ControlPointMapTool
{
public:
    explicit WarpTool(EditWindow& canvas);

    int id() const override { return Tool_Warp; }

protected:
    QList<Shape*> mapShapes(const QList<Shape*>& sources, const QList<Point2>& points, bool resampleBitmaps) override;
    UndoNode* makeStep(const QList<Point2>& before, const QList<Point2>& after) override;
    QList<std::pair<int, int>> netLines() const override;
};
