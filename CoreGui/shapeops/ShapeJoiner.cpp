#include "shapeops/ShapeJoiner.h"

#include "shapeops/ShapeCompareSet.h"
#include "shapes/ArrayShape.h"
#include "shapes/ShapeGrid.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr float duplicateTolerance = 0.025f;
constexpr float closeDistance = 0.0025f;
constexpr qint64 reportIntervalMs = 200;
constexpr float unreachedScore = 1e23f;

// An open path end: its point and the unit vector from its reference point
// (the neighbouring vertex of a line, the control point before the
// primitive's end vertex of a curve) towards it.
struct OpenEnd {
    Point2 point;
    Point2 outward;
};

Point2 unit(const Point2& v)
{
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Point2{};
}

// The path's two open ends, its end first; false for a path without one.
bool openEnds(PathShape& path, OpenEnd (&ends)[2])
{
    int first = 0;
    int last = 0;
    if (path.prims.isEmpty() || !path.FindChainBreak(first, last))
        return false;
    const XForm m = path.GetWorldTransform();
    const auto end = [&](const PathPrim& prim, int vertex, int other) {
        const Point2 point = m.map(path.verts[vertex].pos());
        const Point2 reference =
            prim.isBezier() ? m.map(path.verts[prim.p1].c1()) : m.map(path.verts[other].pos());
        return OpenEnd{point, unit(point - reference)};
    };
    const PathPrim& lastPrim = path.prims[last];
    const PathPrim& firstPrim = path.prims[first];
    ends[0] = end(lastPrim, lastPrim.p1, lastPrim.p0);
    ends[1] = end(firstPrim, firstPrim.p0, firstPrim.p1);
    return true;
}

PathShape* joinablePath(Shape* shape)
{
    return shape && shape->GetType() == ShapeKind::Path ? static_cast<PathShape*>(shape) : nullptr;
}

} // namespace

ShapeJoiner::~ShapeJoiner()
{
    qDeleteAll(created);
}

bool ShapeJoiner::cancelled(int pass)
{
    if (cancelCheck)
        return cancelCheck(pass);
    return progress && progress->cancelled();
}

void ShapeJoiner::discardWork()
{
    qDeleteAll(created);
    created.clear();
    consumed.clear();
    finalList.clear();
    progress.reset();
}

bool ShapeJoiner::run()
{
    finalList.clear();
    createdList.clear();
    consumedList.clear();
    results.clear();
    passCount = 0;

    ShapeCompareSet compare;
    compare.addList(shapes);
    QList<Shape*> twins;
    compareShapes(compare, duplicateTolerance, &twins);
    findCommonArray();

    if (showProgress) {
        progress = createProgress({QCoreApplication::translate("JoinShapes", "Join Lines"), true});
        progress->setRange(0, int(shapes.size()));
        progress->report(0);
    }
    sinceReport.start();
    created.clear();
    consumed.clear();

    QSet<Shape*> processed;
    if (!compare.duplicates.isEmpty() && !joinDuplicates(compare.duplicates, twins, processed)) {
        discardWork();
        return false;
    }
    for (Shape* s : std::as_const(shapes))
        if (!processed.contains(s))
            finalList.append(s);

    QList<Shape*> out;
    if (!joinPass(finalList, 0, out)) {
        discardWork();
        return false;
    }
    finalList.clear();
    for (Shape* s : std::as_const(out))
        if (s)
            finalList.append(s);

    closeFinalPaths();
    for (Shape* s : std::as_const(finalList))
        if (created.contains(s))
            createdList.append(s);
    // In input order (the leaves the comparison walked first); each once.
    for (Shape* s : compare.shapes + shapes)
        if (consumed.remove(s))
            consumedList.append(s);
    created.clear();
    consumed.clear();
    progress.reset();

    if (!undoable) {
        results = finalList;
        qDeleteAll(consumedList);
        consumedList.clear();
    }
    return true;
}

// Rounds over the duplicates that never give one pass a path and the path it
// duplicates; then the distinct originals together. Their outputs start the
// final list.
bool ShapeJoiner::joinDuplicates(const QList<Shape*>& duplicates, const QList<Shape*>& twins,
                                 QSet<Shape*>& processed)
{
    QSet<Shape*> taken;
    int takenBefore = 0;
    QList<Shape*> out;
    while (taken.size() < duplicates.size()) {
        QSet<Shape*> twinsUsed;
        QList<Shape*> round;
        for (qsizetype i = 0; i < duplicates.size(); ++i) {
            Shape* d = duplicates[i];
            if (taken.contains(d) || twinsUsed.contains(twins.value(i)))
                continue;
            taken.insert(d);
            twinsUsed.insert(twins.value(i));
            processed.insert(d);
            round.append(d);
        }
        if (round.isEmpty())
            break;
        if (!joinPass(round, takenBefore, out))
            return false;
        takenBefore += int(round.size());
        for (Shape* s : std::as_const(out))
            if (s)
                finalList.append(s);
    }
    QList<Shape*> originals;
    for (Shape* t : twins) {
        if (t && !processed.contains(t)) {
            originals.append(t);
            processed.insert(t);
        }
    }
    if (!joinPass(originals, 0, out))
        return false;
    for (Shape* s : std::as_const(out))
        if (s)
            finalList.append(s);
    return true;
}

void ShapeJoiner::findCommonArray()
{
    commonArray = nullptr;
    if (!undoable)
        return;
    for (Shape* s : std::as_const(shapes)) {
        if (!s->arrayUser)
            continue;
        if (commonArray && commonArray != s->arrayUser) {
            commonArray = nullptr;
            return;
        }
        commonArray = s->arrayUser;
    }
}

// A path whose own ends meet is closed at their midpoint. Input paths are
// closed through a copy that replaces them, so the change is recorded with
// the rest and can be undone.
void ShapeJoiner::closeFinalPaths()
{
    for (Shape*& s : finalList) {
        PathShape* path = joinablePath(s);
        if (!path)
            continue;
        if (created.contains(path)) {
            path->CloseOpenEnds(tolerance, true);
            continue;
        }
        if (path->IsClosed())
            continue;
        auto* copy = static_cast<PathShape*>(path->Clone());
        if (!copy->CloseOpenEnds(tolerance, true)) {
            delete copy;
            continue;
        }
        consumed.insert(path);
        created.insert(copy);
        s = copy;
    }
}

void ShapeJoiner::retire(Shape* part)
{
    if (created.remove(part))
        delete part;
    else
        consumed.insert(part);
}

ShapeJoiner::Partner ShapeJoiner::bestPartner(PathShape* path, const QSet<Shape*>& candidates,
                                              const QHash<Shape*, int>& index) const
{
    Partner best;
    OpenEnd ends[2];
    if (!openEnds(*path, ends))
        return best;
    // Candidates in list order, so that equal choices do not depend on hashing.
    QList<Shape*> ordered(candidates.begin(), candidates.end());
    std::sort(ordered.begin(), ordered.end(),
              [&](Shape* a, Shape* b) { return index.value(a, -1) < index.value(b, -1); });
    float bestDistance = tolerance;
    float bestScore = unreachedScore;
    for (const OpenEnd& mine : ends) {
        for (Shape* c : std::as_const(ordered)) {
            PathShape* other = joinablePath(c);
            OpenEnd theirs[2];
            if (!other || other == path || other->LayerRecord() != path->LayerRecord() || !openEnds(*other, theirs))
                continue;
            for (const OpenEnd& end : theirs) {
                const float d = (mine.point - end.point).length();
                if (d > bestDistance)
                    continue;
                // Their end's inward direction is the reverse of its outward one.
                const float score = 1.0f + dot(mine.outward, end.outward);
                if (d < bestDistance || score < bestScore) {
                    best = {c, d};
                    bestDistance = d;
                    bestScore = score;
                }
            }
        }
    }
    return best;
}

bool ShapeJoiner::joinPass(const QList<Shape*>& list, int offset, QList<Shape*>& out)
{
    const int pass = passCount++;
    out = list;
    if (cancelled(pass))
        return false;
    QList<Shape*> filed;
    QHash<Shape*, int> index;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i]) {
            filed.append(list[i]);
            index.insert(list[i], int(i));
        }
    }
    ShapeGrid grid;
    grid.logging = false;
    grid.build(filed, ShapeGridMode::EndPoints);

    QSet<Shape*> candidates;
    for (qsizetype position = 0; position < out.size(); ++position) {
        PathShape* path = joinablePath(out[position]);
        if (!path || path->prims.isEmpty() || path->IsClosed())
            continue;
        if (sinceReport.elapsed() > reportIntervalMs) {
            sinceReport.restart();
            if (progress)
                progress->report(offset + int(position));
            if (cancelled(pass))
                return false;
        }
        OpenEnd ends[2];
        if (!openEnds(*path, ends))
            continue;
        candidates.clear();
        QSet<Shape*> near;
        for (const OpenEnd& end : ends) {
            grid.query(end.point, tolerance, near);
            candidates.unite(near);
        }
        const Partner partner = bestPartner(path, candidates, index);
        if (!partner.shape)
            continue;
        auto* other = static_cast<PathShape*>(partner.shape);
        PathShape* joined = path->JoinOpenPaths(other, partner.distance, closeDistance);
        if (!joined)
            continue;
        // Both were filed at their open ends; a long path's bounds would span the grid.
        OpenEnd otherEnds[2];
        openEnds(*other, otherEnds);
        for (const OpenEnd& e : ends)
            grid.removeAt(path, e.point);
        for (const OpenEnd& e : otherEnds)
            grid.removeAt(other, e.point);
        created.insert(joined);
        out[index.value(other)] = nullptr;
        index.remove(other);
        index.remove(path);
        retire(path);
        retire(other);
        out[position] = joined;
        index.insert(joined, int(position));
        grid.insert(joined, ShapeGridMode::EndPoints);
        --position; // the joined path grows further from here
    }
    return true;
}
