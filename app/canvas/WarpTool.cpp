#include "canvas/WarpTool.h"

#include "shapeops/WarpMap.h"
#include "undo/UndoHistory.h"

namespace {

// In the map's order: (u, v) = (0, 0), (0, 1), (1, 0), (1, 1).
QList<Point2> boxCorners(const Rect2& box)
{
    return {Point2(box.x, box.y), Point2(box.x, box.y + box.h), Point2(box.x + box.w, box.y),
            Point2(box.x + box.w, box.y + box.h)};
}

} // namespace

WarpTool::WarpTool(EditWindow& canvas)
    : ControlPointMapTool(canvas, UndoType_ChangeWarpPoints, QStringLiteral("Warp shapes"))
{
    startNet(boxCorners(box()));
}

QList<Shape*> WarpTool::mapShapes(const QList<Shape*>& sources, const QList<Point2>& points, bool resampleBitmaps)
{
    WarpMap map;
    map.source = box();
    map.corners = pointArray<4>(points);
    map.warpBitmaps = resampleBitmaps;
    QList<Shape*> out;
    for (Shape* s : sources)
        out.append(map.warpShape(*s));
    return out;
}

UndoNode* WarpTool::makeStep(const QList<Point2>& before, const QList<Point2>& after)
{
    return new UndoChangeWarpPoints(this, pointArray<4>(before), pointArray<4>(after));
}

QList<std::pair<int, int>> WarpTool::netLines() const
{
    return {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
}
