#include "shapes/path/PolylineGeometry.h"

PathGeometry polylineGeometry(const QList<Point2>& points, bool closed)
{
    PathGeometry g;
    const qint32 n = qint32(points.size());
    g.verts.reserve(n);
    for (const Point2& p : points)
        g.verts.append(PathVert(p));
    for (qint32 i = 0; i + 1 < n; ++i)
        g.prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed && n > 1)
        g.prims.append(PathPrim(PathPrim::Line, n - 1, 0));
    return g;
}
