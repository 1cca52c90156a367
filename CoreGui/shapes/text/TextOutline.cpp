#include "shapes/text/TextOutline.h"

#include "base/DebugLogFlag.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"

#include <QDebug>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Appends vertices and primitives to the target's lists and closes contours.
class OutlineWriter
{
public:
    explicit OutlineWriter(PathShape& target) : verts(target.verts.edit()), prims(target.prims.edit()) {}

    void moveTo(const Point2& p)
    {
        closeSubpath();
        verts.append(PathVert(p));
        first = current = int(verts.size()) - 1;
    }
    void lineTo(const Point2& p)
    {
        if (current < 0)
            moveTo(p);
        verts.append(PathVert(p));
        link(PathPrim::Line);
    }
    // A Bezier from the current vertex; c0 leaves it, c1 enters the end.
    void curveTo(const Point2& c0, const Point2& c1, const Point2& end)
    {
        if (current < 0)
            moveTo(c0);
        verts[current].c0x = c0.x;
        verts[current].c0y = c0.y;
        PathVert v(end);
        v.c1x = c1.x;
        v.c1y = c1.y;
        verts.append(v);
        link(PathPrim::Bezier);
    }
    // Merges a contour that ends on its first vertex; true when it did.
    bool closeSubpath()
    {
        if (first < 0)
            return false;
        const int last = int(verts.size()) - 1;
        const int f = first;
        first = current = -1;
        if (f == last && (prims.isEmpty() || prims.last().p1 != last)) {
            verts.removeLast(); // a move without drawing (a blank's glyph) leaves no vertex
            return false;
        }
        if (prims.isEmpty() || f == last || !verts[f].samePosition(verts[last]) || prims.last().p1 != last)
            return false;
        verts[f].c1x = verts[last].c1x;
        verts[f].c1y = verts[last].c1y;
        verts.removeLast();
        prims.last().p1 = f;
        return true;
    }
    void dropLastLine()
    {
        if (!prims.isEmpty() && !prims.last().isBezier())
            prims.removeLast();
    }
    // Room for a painter path of that many elements, each of which makes a
    // vertex and a segment at most: the lists grow once, not glyph by glyph.
    void reserve(qsizetype elements)
    {
        grow(verts, elements);
        grow(prims, elements);
    }

private:
    // At least doubled, as appending would, so that the lines of a long text stay linear.
    template <typename List>
    static void grow(List& list, qsizetype more)
    {
        const qsizetype needed = list.size() + more;
        if (needed > list.capacity())
            list.reserve(std::max(needed, 2 * list.capacity()));
    }

    void link(qint32 type)
    {
        const int added = int(verts.size()) - 1;
        prims.append(PathPrim(type, current, added));
        current = added;
    }

    QList<PathVert>& verts;
    QList<PathPrim>& prims;
    int first = -1;
    int current = -1;
};

// The placement of glyph coordinates: scale, then the transform.
struct Placement {
    Point2 scale;
    XForm xf;
    Point2 operator()(qreal x, qreal y) const { return xf.map({float(x) * scale.x, float(y) * scale.y}); }
};

// Walks a painter path's elements: move, line and complete curve elements.
template <typename Visitor>
void walkPainterPath(const QPainterPath& path, const Placement& place, Visitor& visit)
{
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            visit.moveTo(place(e.x, e.y));
        } else if (e.isLineTo()) {
            visit.lineTo(place(e.x, e.y));
        } else if (e.isCurveTo()) {
            // A curve needs exactly two data elements after it.
            if (i + 2 >= n || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement
                || path.elementAt(i + 2).type != QPainterPath::CurveToDataElement)
                continue;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            visit.curveTo(place(e.x, e.y), place(c2.x, c2.y), place(end.x, end.y));
            i += 2;
        }
    }
}

struct StraightVisitor {
    OutlineWriter out;
    bool dropClosingEdge;
    void close()
    {
        if (out.closeSubpath() && dropClosingEdge)
            out.dropLastLine();
    }
    void moveTo(const Point2& p)
    {
        close();
        out.moveTo(p);
    }
    void lineTo(const Point2& p) { out.lineTo(p); }
    void curveTo(const Point2& c0, const Point2& c1, const Point2& e) { out.curveTo(c0, c1, e); }
    void finish() { close(); }
};

// The arc mapping of a bent line: points become positions on circles around
// the centre, vectors turn with the local rotation.
class Bender
{
public:
    Bender(float radius, const Point2& centre) : r(radius), c(centre) {}

    float angle(const Point2& p) const
    {
        const float t = p.x / r;
        return c.y >= 0 ? -t : t;
    }
    Point2 bent(const Point2& p) const
    {
        const float t = p.x / r;
        const float d = std::fabs(p.y - c.y);
        const float y = c.y >= 0 ? c.y - d * std::cos(t) : c.y + d * std::cos(t);
        return {c.x + d * std::sin(t), y};
    }
    static Point2 rot(float a, const Point2& v)
    {
        XForm m;
        m.setRotation(a);
        return m.map(v);
    }
    // Factor of the control vector at from, toward the inner point at along.
    float factor(const Point2& from, const Point2& inner) const
    {
        const double dx = double(inner.x) - double(from.x);
        if (!(dx > 1e-6))
            return 1.0f;
        return std::fabs((angle(from) - angle(inner)) * std::fabs(inner.y - c.y) / float(dx));
    }

private:
    float r;
    Point2 c;
};

struct BentVisitor {
    OutlineWriter out;
    Bender bender;
    Point2 last; // placed, unbent

    void moveTo(const Point2& p)
    {
        out.closeSubpath();
        out.moveTo(bender.bent(p));
        last = p;
    }
    void lineTo(const Point2& e)
    {
        const Point2 s = last;
        const Point2 a = s + (e - s) * (5.0f / 12.0f);
        const Point2 b = s + (e - s) * (7.0f / 12.0f);
        const float cf = bender.factor(s, a);
        const float bf = bender.factor(e, b);
        const Point2 bs = bender.bent(s);
        const Point2 be = bender.bent(e);
        out.curveTo(bs + Bender::rot(bender.angle(s), (a - s) * cf), be + Bender::rot(bender.angle(e), (b - e) * bf),
                    be);
        last = e;
    }
    void curveTo(const Point2& c1, const Point2& c2, const Point2& e)
    {
        const Point2 s = last;
        const Point2 be = bender.bent(e);
        out.curveTo(bender.bent(s) + Bender::rot(bender.angle(s), c1 - s), be + Bender::rot(bender.angle(e), c2 - e),
                    be);
        last = e;
    }
    void finish() { out.closeSubpath(); }
};

// Walks a path's line and Bezier primitives, a contour per sub-path.
template <typename Visitor>
void walkPathPrims(const PathShape& source, const Placement& place, Visitor& visit)
{
    auto at = [&](int vertex, Point2 (PathVert::*which)() const) {
        const Point2 p = (source.verts.at(vertex).*which)();
        return place(p.x, p.y);
    };
    pathops::walkSubPaths(
        source.prims, pathops::SubPathPrims::LinesAndCurves,
        [&](const PathPrim& p) { visit.moveTo(at(p.p0, &PathVert::pos)); },
        [&](const PathPrim& p, bool) {
            if (p.isBezier())
                visit.curveTo(at(p.p0, &PathVert::c0), at(p.p1, &PathVert::c1), at(p.p1, &PathVert::pos));
            else
                visit.lineTo(at(p.p1, &PathVert::pos));
        });
}

// The bend radius of a line, or 0 when it cannot be bent.
float bendRadius(float baselineOffset, const Point2& centre)
{
    if (debugLogFlag())
        qDebug() << "lineRad" << centre.y - baselineOffset;
    const float r = std::fabs(centre.y - baselineOffset);
    return std::isfinite(r) ? r : 0.0f;
}
} // namespace

void appendOutline(PathShape& target, const QPainterPath& path, const Point2& scale, const XForm& xf,
                   bool dropClosingEdge)
{
    StraightVisitor visit{OutlineWriter(target), dropClosingEdge};
    visit.out.reserve(path.elementCount());
    walkPainterPath(path, Placement{scale, xf}, visit);
    visit.finish();
}

namespace {
// Runs walk with the bending writer, or the straight one where the line has
// no radius to bend around.
template <typename Walk>
void appendBent(PathShape& target, float baselineOffset, const Point2& centre, Walk walk)
{
    const float r = bendRadius(baselineOffset, centre);
    if (r == 0.0f) {
        StraightVisitor visit{OutlineWriter(target), false};
        walk(visit);
        visit.finish();
        return;
    }
    BentVisitor visit{OutlineWriter(target), Bender(r, centre), {}};
    walk(visit);
    visit.finish();
}
} // namespace

void appendBentOutline(PathShape& target, const QPainterPath& path, const Point2& scale, const XForm& xf,
                       float baselineOffset, const Point2& centre)
{
    appendBent(target, baselineOffset, centre,
               [&](auto& visit) { walkPainterPath(path, Placement{scale, xf}, visit); });
}

void appendBentPath(PathShape& target, const PathShape& source, const Point2& scale, const XForm& xf,
                    float baselineOffset, const Point2& centre)
{
    appendBent(target, baselineOffset, centre,
               [&](auto& visit) { walkPathPrims(source, Placement{scale, xf}, visit); });
}

float bendPoint(const Point2& p, const Point2& centre, float radius, Point2& out)
{
    const float r = std::fabs(radius);
    if (!(r > 0.0f) || !std::isfinite(r)) {
        out = p;
        return 0.0f;
    }
    const Bender bender(r, centre);
    out = bender.bent(p);
    return bender.angle(p);
}
