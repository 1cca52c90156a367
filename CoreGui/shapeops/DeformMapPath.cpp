// Preparing a path for the deform map: world coordinates, and pieces short
// enough (and lines turned into straight Beziers) to follow the patch.
#include "shapeops/DeformMap.h"

#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// A primitive continues the chain when its start lies this close (squared
// distance, mm^2) to the last vertex.
constexpr float chainJoinSquared = 0.001f;
// A path whose end lies this close (mm) to its start is closed.
constexpr float closeDistance = 1e-4f;
// Curve length measure: chords flatter than this (mm) are taken as the curve.
constexpr float lengthFlatness = 0.01f;
constexpr float smallestLengthStep = 1.0f / 1024.0f;
// Lines shorter than this share of the piece length stay lines.
constexpr float keptLineShare = 0.25f;
// Control points of a straight Bezier, as shares of its chord.
constexpr float straightControls[2] = {0.33f, 0.66f};

// The curve's length as a sum of chords, the step halved from 1/3 until the
// point at one step lies within lengthFlatness of the chord to two steps.
float curveLength(const CubicBezier& c)
{
    const auto at = [&](float t) { return bezierPoint(c.p0, c.c0, c.c1, c.p1, t); };
    float step = 1.0f / 3.0f;
    while (step > smallestLengthStep && pointLineDistance(at(step), c.p0, at(2.0f * step)) > lengthFlatness)
        step *= 0.5f;
    float length = 0.0f;
    Point2 previous = c.p0;
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + step);
        const Point2 next = at(t);
        length += (next - previous).length();
        previous = next;
    }
    return length;
}

// Builds the prepared geometry primitive by primitive.
class DeformPathBuilder
{
public:
    explicit DeformPathBuilder(float maxLength) : maxLength(maxLength) {}

    // The vertex a primitive from a starts at: the last one when a continues
    // the chain, else a new one.
    int startAt(const Point2& a)
    {
        if (g.verts.isEmpty() || squaredDistance(g.verts.last().pos(), a) > chainJoinSquared)
            g.verts.append(PathVert(a));
        return int(g.verts.size() - 1);
    }

    void addCurve(const CubicBezier& curve)
    {
        const float length = curveLength(curve);
        if (!(length > maxLength)) {
            appendBezier(curve);
            return;
        }
        const int n = int(std::ceil(length / maxLength));
        CubicBezier rest = curve;
        float previous = 0.0f;
        for (int k = 1; k < n; ++k) {
            const float t = float(k) / float(n);
            const CubicBezier::Split s = rest.splitAt((t - previous) / (1.0f - previous));
            appendBezier({s[0], s[1], s[2], s[3]});
            rest = {s[3], s[4], s[5], s[6]};
            previous = t;
        }
        appendBezier(rest);
    }

    void addLine(const Point2& a, const Point2& b)
    {
        const float length = (b - a).length();
        if (length < maxLength * keptLineShare) {
            appendVertex(b, PathPrim::Line);
            return;
        }
        const int n = length > maxLength ? int(std::ceil(length / maxLength)) : 1;
        Point2 from = a;
        for (int k = 1; k <= n; ++k) {
            const Point2 to = k == n ? b : lerpPoint(a, b, float(k) / float(n));
            appendBezier({from, lerpPoint(from, to, straightControls[0]), lerpPoint(from, to, straightControls[1]), to});
            from = to;
        }
    }

    // Closes the path onto its first vertex when its end meets its start:
    // the last primitive ends there, the first vertex takes the last one's
    // incoming control point and the last vertex goes.
    void closeWhenEndsMeet()
    {
        if (g.prims.isEmpty())
            return;
        const qint32 first = g.prims.first().p0;
        const qint32 last = g.prims.last().p1;
        if (first == last || (g.verts[last].pos() - g.verts[first].pos()).length() > closeDistance)
            return;
        g.verts[first].c1x = g.verts[last].c1x;
        g.verts[first].c1y = g.verts[last].c1y;
        g.prims.last().p1 = first;
        g.verts.removeAt(last);
        if (g.startV == last)
            g.startV = first;
    }

    PathGeometry g;

private:
    static float squaredDistance(const Point2& a, const Point2& b) { return dot(b - a, b - a); }

    void appendVertex(const Point2& p, PathPrim::Type type)
    {
        const qint32 from = qint32(g.verts.size() - 1);
        g.verts.append(PathVert(p));
        g.prims.append(PathPrim(type, from, from + 1));
    }

    void appendBezier(const CubicBezier& c)
    {
        PathVert& start = g.verts.last();
        start.c0x = c.c0.x;
        start.c0y = c.c0.y;
        appendVertex(c.p1, PathPrim::Bezier);
        g.verts.last().c1x = c.c1.x;
        g.verts.last().c1y = c.c1.y;
    }

    float maxLength;
};

} // namespace

PathShape* prepareDeformPath(DeformMap& map, const PathShape& outline, float maxPieceLength, const XForm& world)
{
    QElapsedTimer timer;
    timer.start();
    DeformPathBuilder builder(maxPieceLength);
    for (const PathPrim& prim : outline.prims) {
        const PathVert& s = outline.verts.at(prim.p0);
        const PathVert& e = outline.verts.at(prim.p1);
        const Point2 a = world.map(s.pos());
        const Point2 b = world.map(e.pos());
        const int start = builder.startAt(a);
        if (prim.p0 == outline.StartV)
            builder.g.startV = start;
        if (prim.isBezier())
            builder.addCurve({a, world.map(s.c0()), world.map(e.c1()), b});
        else
            builder.addLine(a, b);
    }
    builder.closeWhenEndsMeet();
    auto* path = new PathShape;
    path->setGeometry(std::move(builder.g), true);
    path->invalidate();
    map.buildTime += timer.nsecsElapsed();
    return path;
}
