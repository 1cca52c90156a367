#pragma once

#include "canvas/ControlPointMapTool.h"
#include "canvas/ToolId.h"

// Tool 23: sixteen control points of a bicubic patch over the selection's
// bounds, dragged one at a time, bend the selection smoothly (DeformMap);
// accepted, the session is one "Deform shapes" entry.
class DeformTool : public ControlPointMapTool
{
public:
    explicit DeformTool(EditWindow& canvas);

    int id() const override { return Tool_Deform; }

protected:
    QList<Shape*> mapShapes(const QList<Shape*>& sources, const QList<Point2>& points, bool resampleBitmaps) override;
    UndoNode* makeStep(const QList<Point2>& before, const QList<Point2>& after) override;
    QList<std::pair<int, int>> netLines() const override;
};
