#include "shapes/path/PathRestructure.h"

#include "geometry/CubicBezier.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

PathVert mapVertex(const XForm& m, const PathVert& v)
{
    return PathVert(m.map(v.pos()), m.map(v.c0()), m.map(v.c1()), v.sm != 0);
}

namespace pathops {

namespace {

// Exact vertex value (bit patterns), the key that merges equal records.
struct VertKey {
    quint32 bits[6];
    quint8 sm;

    explicit VertKey(const PathVert& v) : sm(v.sm)
    {
        const float f[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
        std::memcpy(bits, f, sizeof bits);
    }
    // Word by word: the compiler unrolls these, where memcmp is a call.
    bool operator==(const VertKey& o) const
    {
        for (int i = 0; i < 6; ++i) {
            if (bits[i] != o.bits[i])
                return false;
        }
        return sm == o.sm;
    }
};

// The bits of a record's position, equal for equal records.
quint64 positionKey(const VertKey& k)
{
    return (quint64(k.bits[0]) << 32) | k.bits[1];
}

// Whether no two keys are equal, filed in an open-addressed table of at
// least twice their count: one pass, where sorting the keys of each of a
// large drawing's paths took longer.
bool keysDistinct(const quint64* keys, qsizetype count)
{
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * count)
        ++bits;
    const qsizetype size = qsizetype(1) << bits;
    QVarLengthArray<quint64, 128> table(size);
    QVarLengthArray<bool, 128> used(size);
    std::fill(used.begin(), used.end(), false);
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 key = keys[i];
        qsizetype at = qsizetype((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        for (; used[at]; at = (at + 1) & (size - 1)) {
            if (table[at] == key)
                return false;
        }
        used[at] = true;
        table[at] = key;
    }
    return true;
}

// A single chain starts at its break; closed loops and several chains at 0.
int chainStart(const QList<PathPrim>& prims)
{
    const int n = int(prims.size());
    int breaks = 0;
    int lastBreak = 0;
    for (int l = 0; l < n; ++l) {
        if (prims.at(l).p0 != prims.at((l - 1 + n) % n).p1) {
            ++breaks;
            lastBreak = l;
        }
    }
    return breaks < 2 ? lastBreak : 0;
}

// Where compacting puts each vertex: equal records (bit for bit) are one
// class, and the classes are numbered in the order the primitives, read from
// the chain start, first name them.
class CompactionPlan
{
public:
    explicit CompactionPlan(const PathGeometry& g) : n(int(g.prims.size()))
    {
        start = chainStart(g.prims);
        classify(g.verts);
        number(g);
    }

    // Every vertex kept as a class of its own, the primitives in their order.
    bool onlyRenumbers(const PathGeometry& g) const { return start == 0 && vertexCount == g.verts.size(); }

    void apply(PathGeometry& g, QList<int>* companion) const
    {
        const bool withCompanion = companion && companion->size() == n;
        QList<PathVert> verts;
        QList<PathPrim> prims;
        QList<int> comp;
        verts.reserve(vertexCount);
        prims.reserve(n);
        if (withCompanion)
            comp.reserve(n);
        // A class's record is that of its vertex named first.
        const auto take = [&](int old) {
            const int ni = newIndex[old];
            if (ni == verts.size())
                verts.append(g.verts.at(old));
            return ni;
        };
        for (int k = 0; k < n; ++k) {
            const int i = (start + k) % n;
            const PathPrim& p = g.prims.at(i);
            const int a = take(p.p0);
            const int b = take(p.p1);
            prims.append(PathPrim(p.type, a, b));
            if (withCompanion)
                comp.append(companion->at(i));
        }
        g.verts = std::move(verts);
        g.prims = std::move(prims);
        g.startV = startV;
        if (withCompanion)
            *companion = std::move(comp);
    }

private:
    // Classes found by sorting the positions' bits (a path has a few dozen
    // vertices, which sort faster than a hash table is filled); records of
    // one position, rare, are told apart by all their fields.
    void classify(const QList<PathVert>& verts)
    {
        const qsizetype count = verts.size();
        QVarLengthArray<std::pair<quint64, int>, 64> keys;
        keys.reserve(count);
        for (qsizetype v = 0; v < count; ++v) {
            const VertKey k(verts.at(v));
            keys.append({positionKey(k), int(v)});
        }
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        classOf.resize(count);
        for (qsizetype r = 0; r < count;) {
            qsizetype end = r + 1;
            while (end < count && keys[end].first == keys[r].first)
                ++end;
            for (qsizetype j = r; j < end; ++j) {
                int label = int(j);
                const VertKey kj(verts.at(keys[j].second));
                for (qsizetype i = r; i < j && label == int(j); ++i) {
                    if (VertKey(verts.at(keys[i].second)) == kj)
                        label = classOf[keys[i].second];
                }
                classOf[keys[j].second] = label;
            }
            r = end;
        }
    }
    void number(const PathGeometry& g)
    {
        QVarLengthArray<int, 64> placed(classOf.size());
        std::fill(placed.begin(), placed.end(), -1);
        for (int k = 0; k < n; ++k) {
            const PathPrim& p = g.prims.at((start + k) % n);
            for (const int old : {p.p0, p.p1}) {
                int& ni = placed[classOf[old]];
                if (ni < 0)
                    ni = vertexCount++;
                if (old == g.startV)
                    startV = ni;
            }
        }
        newIndex.resize(classOf.size());
        for (qsizetype v = 0; v < classOf.size(); ++v)
            newIndex[v] = placed[classOf[v]];
    }

    int n;
    int start = 0;
    QVarLengthArray<int, 64> classOf;
    QVarLengthArray<int, 64> newIndex; // -1 for a vertex whose class no primitive names
    int vertexCount = 0;
    qint32 startV = -1;
};

void shiftIndices(QList<PathPrim>& prims, int from, int delta)
{
    for (PathPrim& p : prims) {
        if (p.p0 >= from)
            p.p0 += delta;
        if (p.p1 >= from)
            p.p1 += delta;
    }
}

// Index of the last vertex when it is the plain vertex made from p, else -1.
int lastPlainVertexAt(const PathGeometry& g, const Point2& p)
{
    return !g.verts.isEmpty() && g.verts.last() == PathVert(p) ? int(g.verts.size() - 1) : -1;
}

int appendVertex(PathGeometry& g, const PathVert& v)
{
    g.verts.append(v);
    return int(g.verts.size() - 1);
}

Point2 rotated(const Point2& v, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The points of one arc piece flattened, moved so that the point `anchorIndex`
// (0 first, -1 last) lies on `anchor`.
QList<Point2> flattenedArc(float radius, float a0, float a1, const Point2& anchor, bool anchorLast, float tol)
{
    QList<Point2> pts;
    appendArcBeziers(Point2(), radius, a0, a1, pts);
    if (pts.size() < 4)
        return {};
    pts.resize(4); // a lead angle is at most a quarter turn: one piece
    const Point2 shift = anchor - (anchorLast ? pts[3] : pts[0]);
    for (Point2& p : pts)
        p += shift;
    QList<Point2> flat;
    flattenBezier(pts[0], pts[1], pts[2], pts[3], tol, flat);
    return flat;
}

} // namespace

void appendPath(PathGeometry& g, const PathGeometry& other)
{
    const int n = int(g.verts.size());
    g.verts.append(other.verts);
    g.prims.reserve(g.prims.size() + other.prims.size());
    for (const PathPrim& p : other.prims)
        g.prims.append(PathPrim(p.type, p.p0 + n, p.p1 + n));
}

QList<PathGeometry> splitSubpaths(const PathGeometry& g)
{
    const int n = int(g.prims.size());
    QList<PathGeometry> pieces;
    if (n == 0)
        return pieces;
    // Start at the first break so that a chain running from the last primitive
    // on into primitive 0 ends up whole in one piece, never in two.
    int s = 0;
    for (int l = 0; l < n; ++l) {
        if (g.prims[l].p0 != g.prims[(l - 1 + n) % n].p1) {
            s = l;
            break;
        }
    }
    bool newPiece = true;
    int a = 0;
    for (int i = s;;) {
        if (newPiece) {
            newPiece = false;
            const PathPrim& p = g.prims[i];
            PathGeometry piece;
            piece.verts = {g.verts[p.p0], g.verts[p.p1]};
            piece.prims = {PathPrim(p.type, 0, 1)};
            pieces.append(piece);
            a = 1;
        }
        const int idx = (i + 1) % n;
        const PathPrim& next = g.prims[idx];
        if (next.p0 == g.prims[i].p1) {
            if (idx == s && a == 0)
                break;
            PathGeometry& piece = pieces.last();
            const PathVert& v = g.verts[next.p1];
            if (v == piece.verts[0]) {
                piece.prims.append(PathPrim(next.type, a, 0));
                a = 0;
            } else {
                const int m = int(piece.verts.size());
                piece.verts.append(v);
                piece.prims.append(PathPrim(next.type, a, m));
                a = m;
            }
        } else {
            newPiece = true;
        }
        if (idx == s)
            break;
        i = idx;
    }
    return pieces;
}

void reverse(PathGeometry& g)
{
    for (PathVert& v : g.verts) {
        std::swap(v.c0x, v.c1x);
        std::swap(v.c0y, v.c1y);
    }
    std::reverse(g.prims.begin(), g.prims.end());
    for (PathPrim& p : g.prims)
        std::swap(p.p0, p.p1);
}

void rotatePrims(PathGeometry& g, int k, QList<int>* companion)
{
    const qsizetype n = g.prims.size();
    if (k <= 0 || k >= n)
        return;
    std::rotate(g.prims.begin(), g.prims.begin() + k, g.prims.end());
    if (companion && companion->size() == n)
        std::rotate(companion->begin(), companion->begin() + k, companion->end());
}

void compactVertices(PathGeometry& g, QList<int>* companion)
{
    const CompactionPlan plan(g);
    plan.apply(g, companion);
}

bool compactionOnlyRenumbers(const PathGeometry& g)
{
    const int n = int(g.prims.size());
    if (chainStart(g.prims) != 0)
        return false;
    const qsizetype count = g.verts.size();
    QVarLengthArray<bool, 64> named(count);
    std::fill(named.begin(), named.end(), false);
    qsizetype namedCount = 0;
    for (int i = 0; i < n; ++i) {
        const PathPrim& p = g.prims.at(i);
        for (const int v : {p.p0, p.p1}) {
            if (!named[v]) {
                named[v] = true;
                ++namedCount;
            }
        }
    }
    if (namedCount != count)
        return false;
    // Records at distinct positions are distinct: only a shared position
    // needs the whole classification.
    QVarLengthArray<quint64, 64> positions;
    positions.reserve(count);
    for (const PathVert& v : g.verts)
        positions.append(positionKey(VertKey(v)));
    if (keysDistinct(positions.data(), positions.size()))
        return true;
    return CompactionPlan(g).onlyRenumbers(g);
}

void transformVertices(PathGeometry& g, const XForm& m)
{
    for (PathVert& v : g.verts)
        v = mapVertex(m, v);
}

void insertVertex(PathGeometry& g, const PathVert& v, int k)
{
    g.verts.insert(k, v);
    shiftIndices(g.prims, k, 1);
}

RemovedVertex removeVertex(PathGeometry& g, int a)
{
    RemovedVertex r;
    r.index = a;
    r.startV = g.startV;
    for (int i = 0; i < g.prims.size() && (r.incoming < 0 || r.outgoing < 0); ++i) {
        if (r.incoming < 0 && g.prims[i].p1 == a)
            r.incoming = i;
        if (r.outgoing < 0 && g.prims[i].p0 == a)
            r.outgoing = i;
    }
    if (r.incoming >= 0 && r.incoming == r.outgoing)
        r.outgoing = -1;
    r.vertex = g.verts[a];
    if (r.incoming >= 0 && r.outgoing >= 0) {
        PathPrim& in = g.prims[r.incoming];
        const PathPrim out = g.prims[r.outgoing];
        r.saved = {in, out};
        in.p1 = out.p1;
        if (in.type != out.type)
            in.type = PathPrim::Line;
        g.prims.removeAt(r.outgoing);
    } else {
        // An end segment (or a loop from a to a) leaves with its vertex.
        const int used = r.incoming >= 0 ? r.incoming : r.outgoing;
        if (used >= 0) {
            r.saved.append(g.prims[used]);
            g.prims.removeAt(used);
        }
    }
    // Primitives beyond the two handled keep the position through a copy at the end.
    int copy = -1;
    for (PathPrim& p : g.prims) {
        for (qint32* end : {&p.p0, &p.p1}) {
            if (*end == a) {
                if (copy < 0)
                    copy = appendVertex(g, r.vertex);
                *end = copy;
            }
        }
    }
    g.verts.removeAt(a);
    if (g.startV > a)
        --g.startV;
    else if (g.startV == a)
        g.startV = -1;
    shiftIndices(g.prims, a, -1);
    return r;
}

void restoreVertex(PathGeometry& g, const RemovedVertex& r)
{
    shiftIndices(g.prims, r.index, 1);
    g.verts.insert(r.index, r.vertex);
    if (r.saved.size() == 2) {
        g.prims.insert(r.outgoing, r.saved[1]);
        g.prims[r.incoming] = r.saved[0];
    } else if (r.saved.size() == 1) {
        g.prims.insert(r.incoming >= 0 ? r.incoming : r.outgoing, r.saved[0]);
    }
    g.startV = r.startV;
}

void addLine(PathGeometry& g, const Point2& from, const Point2& to)
{
    if (pointsEqual(from, to))
        return;
    int start = lastPlainVertexAt(g, from);
    if (start < 0)
        start = appendVertex(g, PathVert(from));
    const int end = appendVertex(g, PathVert(to));
    g.prims.append(PathPrim(PathPrim::Line, start, end));
}

void addBezier(PathGeometry& g, const Point2& from, const Point2& c0, const Point2& c1, const Point2& to)
{
    int start = lastPlainVertexAt(g, from);
    if (start >= 0) {
        g.verts[start].c0x = c0.x;
        g.verts[start].c0y = c0.y;
    } else {
        start = appendVertex(g, PathVert(from, c0, Point2(1, 0)));
    }
    const int end = appendVertex(g, PathVert(to, Point2(1, 0), c1));
    g.prims.append(PathPrim(PathPrim::Bezier, start, end));
}

void addArc(PathGeometry& g, const Point2& from, const Point2& to, const Point2& centre, float radius,
            float startAngle, float endAngle, bool clockwise)
{
    if (pointsEqual(from, to))
        return;
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    float span = endAngle - startAngle;
    if (clockwise && span >= 0)
        span -= twoPi;
    else if (!clockwise && span <= 0)
        span += twoPi;
    QList<Point2> pts;
    appendArcBeziers(centre, radius, startAngle, startAngle + span, pts);
    if (pts.size() < 4) {
        addLine(g, from, to);
        return;
    }
    pts.first() = from;
    pts.last() = to;
    for (qsizetype i = 0; i + 3 < pts.size(); i += 4)
        addBezier(g, pts[i], pts[i + 1], pts[i + 2], pts[i + 3]);
}

void addArcByHeight(PathGeometry& g, const Point2& from, const Point2& to, float h)
{
    if (h == 0) {
        addLine(g, from, to);
        return;
    }
    const float d = (to - from).length();
    const Point2 m = (from + to) * 0.5f;
    const Point2 n = (from - m).normalized();
    const float ah = std::abs(h);
    const float r = (h * h + (d / 2) * (d / 2)) / (2 * ah);
    const Point2 side = h > 0 ? Point2(n.y, -n.x) : Point2(-n.y, n.x);
    const Point2 c = m + side * (r - ah);
    const float a0 = std::atan2(from.y - c.y, from.x - c.x);
    const float a1 = std::atan2(to.y - c.y, to.x - c.x);
    addArc(g, from, to, c, r, a0, a1, h < 0);
}

void addLeads(PathGeometry& g, const XForm& world, float signedArea, const LeadSpec& lead, float flattenTolerance)
{
    if (g.prims.isEmpty())
        return;
    constexpr float pi = std::numbers::pi_v<float>;
    float angle = lead.angleDegrees;
    if (signedArea >= 0)
        angle = -angle;
    const float e = angle * pi / 180.0f;
    const bool straight = lead.style == LeadStyle::Line || std::abs(angle) < 0.1f;
    const bool arc = !straight && lead.style == LeadStyle::Arc;
    if (!straight && !arc)
        return;

    if (lead.leadIn) {
        const PathPrim first = g.prims.first();
        const Point2 p = world.map(g.verts[first.p0].pos());
        const Point2 u = (world.map(g.verts[first.p1].pos()) - p).normalized();
        QList<PathPrim> front;
        if (straight) {
            const int v = appendVertex(g, PathVert(p - rotated(u, -e) * lead.length));
            front.append(PathPrim(PathPrim::Line, v, first.p0));
        } else {
            const float phi = std::atan2(u.y, -u.x);
            const QList<Point2> q =
                flattenedArc(lead.length / e, pi / 2 - phi - e, pi / 2 - phi, p, true, flattenTolerance);
            int prev = -1;
            for (qsizetype k = 0; k + 1 < q.size(); ++k) {
                const int v = appendVertex(g, PathVert(q[k]));
                if (prev >= 0)
                    front.append(PathPrim(PathPrim::Line, prev, v));
                prev = v;
            }
            if (prev >= 0)
                front.append(PathPrim(PathPrim::Line, prev, first.p0));
        }
        g.prims = front + g.prims;
    }
    if (lead.leadOut) {
        const PathPrim last = g.prims.last();
        const Point2 p = world.map(g.verts[last.p0].pos());
        const Point2 q = world.map(g.verts[last.p1].pos());
        const Point2 u = (q - p).normalized();
        if (straight) {
            const int v = appendVertex(g, PathVert(q + rotated(u, e) * lead.length));
            g.prims.append(PathPrim(PathPrim::Line, last.p1, v));
        } else {
            const float psi = std::atan2(-u.y, u.x);
            const QList<Point2> pts =
                flattenedArc(lead.length / e, -psi - pi / 2, -psi - pi / 2 + e, q, false, flattenTolerance);
            int prev = last.p1;
            for (qsizetype k = 1; k < pts.size(); ++k) {
                const int v = appendVertex(g, PathVert(pts[k]));
                g.prims.append(PathPrim(PathPrim::Line, prev, v));
                prev = v;
            }
        }
    }
}

} // namespace pathops
