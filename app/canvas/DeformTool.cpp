#include "canvas/DeformTool.h"

#include "shapeops/DeformMap.h"
#include "undo/UndoHistory.h"

namespace {

constexpr int Side = 4; // control points along each edge of the patch

// Point 4i + j at thirds of the box: i along x, j along y; the identity patch.
QList<Point2> thirds(const Rect2& box)
{
    QList<Point2> out;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j)
            out.append(Point2(box.x + box.w * float(i) / 3.0f, box.y + box.h * float(j) / 3.0f));
    return out;
}

} // namespace

DeformTool::DeformTool(EditWindow& canvas)
    : ControlPointMapTool(canvas, UndoType_ChangeDeformPoints, QStringLiteral("Deform shapes"))
{
    startNet(thirds(box()));
}

QList<Shape*> DeformTool::mapShapes(const QList<Shape*>& sources, const QList<Point2>& points, bool resampleBitmaps)
{
    DeformMap map;
    map.source = box();
    map.controls = pointArray<16>(points);
    map.deformBitmaps = resampleBitmaps;
    QList<Shape*> out;
    for (Shape* s : sources)
        out.append(map.deformShape(*s));
    return out;
}

UndoNode* DeformTool::makeStep(const QList<Point2>& before, const QList<Point2>& after)
{
    return new UndoChangeDeformPoints(this, pointArray<16>(before), pointArray<16>(after));
}

QList<std::pair<int, int>> DeformTool::netLines() const
{
    QList<std::pair<int, int>> out;
    for (int i = 0; i < Side; ++i) {
        for (int j = 0; j < Side; ++j) {
            if (j + 1 < Side)
                out.append({Side * i + j, Side * i + j + 1});
            if (i + 1 < Side)
                out.append({Side * i + j, Side * (i + 1) + j});
        }
    }
    return out;
}
