#include "io/DxfSpline.h"

#include "shapes/path/PathShape.h"

QList<CubicBezier> pathToBezierList(const PathShape& path)
{
    QList<CubicBezier> curves;
    curves.reserve(path.prims.size());
    for (int n = 0; n < int(path.prims.size()); ++n) {
        CubicBezier curve;
        if (!path.GetBezier(n, curve)) {
            const Point2 start = path.verts.at(path.prims.at(n).p0).pos();
            const Point2 end = path.verts.at(path.prims.at(n).p1).pos();
            curve = {start, end, end, end};
        }
        curves.append(curve);
    }
    return curves;
}

DxfSpline bezierListToSpline(const QList<CubicBezier>& curves)
{
    DxfSpline spline;
    if (curves.isEmpty())
        return spline;
    auto point = [](const Point2& p) { return QPointF(p.x, p.y); };
    const CubicBezier& first = curves.first();
    spline.controlPoints = {point(first.p0), point(first.c0), point(first.c1), point(first.p1)};
    spline.knots = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    for (qsizetype i = 1; i < curves.size(); ++i) {
        const CubicBezier& curve = curves[i];
        spline.controlPoints << point(curve.c0) << point(curve.c1) << point(curve.p1);
        const double next = spline.knots.takeLast() + 1.0;
        spline.knots << next << next << next << next;
    }
    spline.weights.fill(1.0, spline.controlPoints.size());
    return spline;
}
