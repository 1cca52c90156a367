#include "shapes/path/PathShape.h"

#include "geometry/CubicBezier.h"

#include <cmath>

namespace {
constexpr float penTwoPi = 6.2831855f;

// The index of a vertex at p that continues the path: its last vertex when
// that lies there, otherwise a new one.
int continueAt(QList<PathVert>& verts, const Point2& p)
{
    if (!verts.isEmpty() && verts.last().pos() == p)
        return int(verts.size()) - 1;
    verts.append(PathVert(p));
    return int(verts.size()) - 1;
}
} // namespace

void PathShape::addLine(const Point2& from, const Point2& to)
{
    if (from == to)
        return;
    QList<PathVert>& v = verts.edit();
    const int start = continueAt(v, from);
    v.append(PathVert(to));
    prims.edit().append(PathPrim(PathPrim::Line, start, int(v.size()) - 1));
    invalidate();
}

void PathShape::addArc(const Point2& from, const Point2& to, const Point2& centre, float radius, float startAngle,
                       float endAngle, bool clockwise)
{
    if (from == to)
        return;
    float sweep = endAngle - startAngle;
    if (clockwise && sweep >= 0.0f)
        sweep -= penTwoPi;
    else if (!clockwise && sweep <= 0.0f)
        sweep += penTwoPi;
    QList<Point2> points;
    const int pieces = appendArcBeziers(centre, radius, startAngle, startAngle + sweep, points);
    if (pieces == 0) {
        addLine(from, to);
        return;
    }
    points.first() = from;
    points.last() = to;
    QList<PathVert>& v = verts.edit();
    QList<PathPrim>& p = prims.edit();
    int start = continueAt(v, from);
    for (int i = 0; i < pieces; ++i) {
        v[start].c0x = points[4 * i + 1].x;
        v[start].c0y = points[4 * i + 1].y;
        v.append(PathVert(points[4 * i + 3], {1.0f, 0.0f}, points[4 * i + 2]));
        const int end = int(v.size()) - 1;
        p.append(PathPrim(PathPrim::Bezier, start, end));
        start = end;
    }
    invalidate();
}

void PathShape::addBulgeArc(const Point2& from, const Point2& to, float sagitta)
{
    const Point2 chord = to - from;
    const float length = chord.length();
    if (sagitta == 0.0f || !(length > 0.0f)) {
        addLine(from, to);
        return;
    }
    const float h = std::fabs(sagitta);
    const float half = length / 2;
    const float radius = (h * h + half * half) / (2 * h);
    const bool clockwise = sagitta < 0;
    // The centre lies left of the chord for a counter-clockwise arc.
    const Point2 left{-chord.y / length, chord.x / length};
    const Point2 middle = from + chord * 0.5f;
    const Point2 centre = middle + left * ((radius - h) * (clockwise ? -1.0f : 1.0f));
    addArc(from, to, centre, radius, std::atan2(from.y - centre.y, from.x - centre.x),
           std::atan2(to.y - centre.y, to.x - centre.x), clockwise);
}
