#include "shapes/path/ReduceLineSegments.h"

#include "base/DebugLogFlag.h"
#include "shapes/path/PathRestructure.h"

#include <QDebug>

namespace pathops {

namespace {

// Keeps the flagged primitives (and their companion entries when the
// companion still has one entry per primitive).
void keepFlagged(PathGeometry& g, const QList<bool>& keep, QList<int>* companion)
{
    const qsizetype n = g.prims.size();
    const bool withCompanion = companion && companion->size() == n;
    QList<PathPrim> prims;
    QList<int> comp;
    prims.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (!keep[i])
            continue;
        prims.append(g.prims[i]);
        if (withCompanion)
            comp.append(companion->at(i));
    }
    g.prims = std::move(prims);
    if (withCompanion)
        *companion = std::move(comp);
}

// Whether stage 1 finds a primitive to drop: it drops only primitives that
// are short when it reaches them, and none changes length before the first
// drop. Read without detaching g's lists, which are often shared.
bool hasShortPrim(const PathGeometry& g, float minLength)
{
    if (g.prims.size() <= 2)
        return false;
    for (qsizetype i = 0; i < g.prims.size(); ++i) {
        if (g.prims.at(i).p0 != g.startV && (g.endPos(i) - g.startPos(i)).length() <= minLength)
            return true;
    }
    return false;
}

// Stage 1: short primitives, one backward pass; at least two stay.
bool removeShortPrims(PathGeometry& g, float minLength, QList<int>* companion)
{
    if (!hasShortPrim(g, minLength))
        return false;
    const int n = int(g.prims.size());
    QList<bool> keep(n, true);
    int live = n;
    for (int i = n - 1; i >= 0 && live > 2; --i) {
        PathPrim& p = g.prims[i];
        if (p.p0 == g.startV)
            continue;
        if ((g.endPos(i) - g.startPos(i)).length() > minLength)
            continue;
        int h = (i - 1 + n) % n;
        if (i == 0)
            while (h > i && !keep[h])
                --h;
        if (h == i)
            continue;
        if (g.prims[h].p1 == p.p0) {
            g.prims[h].p1 = p.p1;
        } else {
            PathPrim& next = g.prims[(i + 1) % n];
            if (next.p0 == g.startV)
                continue;
            if (next.p0 == p.p1)
                next.p0 = p.p0;
        }
        keep[i] = false;
        --live;
    }
    if (live == n)
        return false;
    keepFlagged(g, keep, companion);
    return true;
}

// Whether primitives i and i + 1 are one straight piece: they meet at a
// vertex other than the start point, which lies on the chord of their outer ends.
bool collinearAt(const PathGeometry& g, int i)
{
    const PathPrim& a = g.prims.at(i);
    const PathPrim& b = g.prims.at(i + 1);
    if (a.p1 != b.p0 || a.p1 == g.startV)
        return false;
    float t = 0;
    const float d = g.verts.at(a.p1).pos().lineDistance(g.verts.at(a.p0).pos(), g.verts.at(b.p1).pos(), t);
    return d < 0.001f && t >= 0 && t <= 1;
}

// Stage 2: one pass over neighbour pairs; returns the number merged away.
// The flags are made at the first merge: the last pass merges nothing.
int mergeCollinearPass(PathGeometry& g, QList<int>* companion)
{
    const int n = int(g.prims.size());
    QList<bool> keep;
    int merged = 0;
    for (int i = n - 2; i >= 0;) {
        if (collinearAt(g, i)) {
            if (keep.isEmpty())
                keep.fill(true, n);
            keep[i + 1] = false;
            const qint32 end = g.prims.at(i + 1).p1;
            g.prims[i].p1 = end;
            ++merged;
            i -= 2;
            continue;
        }
        --i;
    }
    if (merged > 0)
        keepFlagged(g, keep, companion);
    return merged;
}

} // namespace

bool reduceLineSegments(PathGeometry& g, float minLength, QList<int>* companion)
{
    bool changed = removeShortPrims(g, minLength, companion);
    const qsizetype vertsBefore = g.verts.size();
    compactVertices(g, companion);
    changed = changed || g.verts.size() != vertsBefore;

    int merged = 0;
    if (g.prims.size() > 1) {
        while (const int pass = mergeCollinearPass(g, companion))
            merged += pass;
    }
    if (merged > 0 && debugLogFlag())
        qDebug().noquote() << QStringLiteral("removed %1 linear segs").arg(merged);
    return changed || merged > 0;
}

bool mayReduceLineSegments(const PathGeometry& g, float minLength)
{
    if (hasShortPrim(g, minLength) || !compactionOnlyRenumbers(g))
        return true;
    // Renumbering keeps which primitives meet and where: the first merge
    // pass would find the same pairs in g as in its compacted lists.
    for (int i = int(g.prims.size()) - 2; i >= 0; --i) {
        if (collinearAt(g, i))
            return true;
    }
    return false;
}

} // namespace pathops
