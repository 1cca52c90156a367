#include "canvas/CanvasSnapper.h"

#include "canvas/CanvasSettings.h"
#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <numbers>

Point2 CanvasSnapper::snap(const Point2& point, const ProjectDocument* document, double pixelsPerMm,
                           const QList<Shape*>& exclude)
{
    taken = -1;
    candidates.clear();
    Preferences* prefs = globalPreferences();
    if (!prefs)
        return point;
    Point2 out = point;
    const CanvasSettings settings = CanvasSettings::current();
    if (document && settings.objectSnapEnabled && settings.objectSnap > 0.0f &&
        snapToObjects(out, *document, float(settings.objectSnap / pixelsPerMm), exclude))
        return out;
    prefs->snapToGrid(out);
    return out;
}

bool CanvasSnapper::snapToObjects(Point2& point, const ProjectDocument& document, float radius,
                                  const QList<Shape*>& exclude)
{
    // Locked shapes offer no points; everything else offers all it has.
    const int options = SnapPoint::SkipLocked;
    follow(exclude);
    // A drag of the whole drawing leaves nothing to snap to: no walk over it.
    if (coversDocument(document))
        return false;
    // The bounds first: a drag excludes what it moves, often most of the drawing, and a
    // look-up in the set for every shape would cost more than the walk.
    const QList<Shape*>& order = topsOf(document);
    // The shapes near the pointer are asked for their points in order, each
    // a few near shapes after it was found: meanwhile its path's lists and
    // then their records are fetched (or the drag's copy of them is read).
    // Long paths that cross the drawing are near it by their bounds in their
    // thousands, each with records of its own elsewhere in memory, and
    // waiting for those was most of the snap.
    constexpr qsizetype Ahead = 16;
    constexpr qsizetype Stage = 4;
    std::array<qsizetype, 2 * Stage> ring{};
    qsizetype found = 0;
    const auto ask = [&](qsizetype k) { snapAt(ring[size_t(k % qsizetype(ring.size()))], point, radius, options); };
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size()) {
            const Shape* next = order[i + Ahead];
            __builtin_prefetch(next);
            __builtin_prefetch(&next->cacheFlags);
            __builtin_prefetch(&next->bounds);
        }
        Shape* s = order[i];
        Rect2 reach = s->Bounds();
        reach.inflate(radius);
        if (!reach.contains(point) || excludes(s) || s->IsLayerHidden())
            continue;
        if (found >= 2 * Stage)
            ask(found - 2 * Stage);
        ring[size_t(found % qsizetype(ring.size()))] = i;
        fetchLists(s);
        if (found >= Stage)
            fetchRecords(ring[size_t((found - Stage) % qsizetype(ring.size()))]);
        ++found;
    }
    for (qsizetype k = std::max<qsizetype>(0, found - 2 * Stage); k < found; ++k)
        ask(k);
    float best = radius;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        SnapPoint& c = candidates[i];
        c.distance = std::hypot(c.x - point.x, c.y - point.y);
        if (c.distance <= best) {
            best = c.distance;
            taken = i;
        }
    }
    if (taken < 0)
        return false;
    point = {candidates[taken].x, candidates[taken].y};
    return true;
}

void CanvasSnapper::snapAt(qsizetype top, const Point2& point, float radius, int options)
{
    Shape* shape = tops[top];
    if (const PathCopy* copy = copyOf(top)) {
        const PathShape::MappedLines lines{
            std::span<const Point2>(copiedPoints.data() + copy->firstPoint, size_t(copy->verts.size())),
            std::span<const PathPrim>(copy->prims.constData(), size_t(copy->prims.size()))};
        copy->path->FindSnap(point, radius, candidates, options, &lines);
        return;
    }
    shape->FindSnap(point, radius, candidates, options);
}

const CanvasSnapper::PathCopy* CanvasSnapper::copyOf(qsizetype top) const
{
    if (copyAt.empty() || copyAt[size_t(top)] < 0)
        return nullptr;
    // The path's own lists, as long as they are the ones copied: the copy
    // holds them too, so any write to them detaches the path's from it.
    const PathCopy& copy = copies[size_t(copyAt[size_t(top)])];
    const PathShape& path = *copy.path;
    if (path.verts.items().constData() != copy.verts.constData() || path.verts.size() != copy.verts.size() ||
        path.prims.items().constData() != copy.prims.constData() || path.prims.size() != copy.prims.size() ||
        path.parent || std::memcmp(&path.transform, &copy.world, sizeof(XForm)) != 0)
        return nullptr;
    return &copy;
}

void CanvasSnapper::fetchLists(const Shape* shape)
{
    if (shape->GetType() != ShapeKind::Path)
        return;
    const auto* path = static_cast<const PathShape*>(shape);
    __builtin_prefetch(&path->verts);
    __builtin_prefetch(&path->prims);
}

void CanvasSnapper::fetchRecords(qsizetype top) const
{
    const Shape* shape = tops[top];
    if (shape->GetType() != ShapeKind::Path)
        return;
    const auto* path = static_cast<const PathShape*>(shape);
    const PathCopy* copy = copyAt.empty() || copyAt[size_t(top)] < 0 ? nullptr : &copies[size_t(copyAt[size_t(top)])];
    const char* verts = copy ? reinterpret_cast<const char*>(copiedPoints.data() + copy->firstPoint)
                             : reinterpret_cast<const char*>(path->verts.items().constData());
    const qsizetype vertSize = copy ? qsizetype(sizeof(Point2)) : qsizetype(sizeof(PathVert));
    const char* prims = reinterpret_cast<const char*>(path->prims.items().constData());
    // Up to a few lines of each: a longer list's reads follow in order, as the hardware fetches them.
    constexpr qsizetype Line = 64;
    constexpr qsizetype MostBytes = 12 * Line;
    const qsizetype vertBytes = std::min(MostBytes, path->verts.size() * vertSize);
    const qsizetype primBytes = std::min(MostBytes, path->prims.size() * qsizetype(sizeof(PathPrim)));
    for (qsizetype at = 0; at < vertBytes; at += Line)
        __builtin_prefetch(verts + at);
    for (qsizetype at = 0; at < primBytes; at += Line)
        __builtin_prefetch(prims + at);
}

void CanvasSnapper::copyPaths()
{
    // The drag's snaps read the paths of lines that stay from here, their
    // points mapped once: the same snaps, from one place in memory.
    dropCopies();
    copyAt.assign(size_t(tops.size()), -1);
    for (qsizetype i = 0; i < tops.size(); ++i) {
        Shape* s = tops[i];
        if (s->GetType() != ShapeKind::Path || s->parent || excludes(s))
            continue;
        auto* path = static_cast<PathShape*>(s);
        const QList<PathPrim>& prims = path->prims.items();
        if (std::any_of(prims.cbegin(), prims.cend(), [](const PathPrim& p) { return p.isBezier(); }))
            continue;
        PathCopy copy{path, path->verts.items(), prims, path->transform, qsizetype(copiedPoints.size())};
        for (const PathVert& v : std::as_const(copy.verts))
            copiedPoints.push_back(copy.world.map(v.pos()));
        copyAt[size_t(i)] = qint32(copies.size());
        copies.push_back(std::move(copy));
    }
}

void CanvasSnapper::dropCopies()
{
    copies.clear();
    copyAt.clear();
    copiedPoints.clear();
}

void CanvasSnapper::prepare(const ProjectDocument* document, const QList<Shape*>& exclude)
{
    const CanvasSettings settings = CanvasSettings::current();
    if (!document || !settings.objectSnapEnabled || settings.objectSnap <= 0.0f)
        return;
    follow(exclude);
    if (coversDocument(*document))
        return;
    topsOf(*document);
    copyPaths();
}

void CanvasSnapper::follow(const QList<Shape*>& exclude)
{
    if (exclude.constData() == excludedList.constData() && exclude.size() == excludedList.size())
        return;
    excludedList = exclude;
    dropCopies();
    excluded.clear();
    excludedMade = false;
    excludedTops = -1;
}

bool CanvasSnapper::coversDocument(const ProjectDocument& document)
{
    // Only a list at least as long as the drawing can cover it: a drag of a
    // few shapes is never counted.
    const qsizetype count = qsizetype(document.shapes.count);
    if (count == 0 || excludedList.size() < count)
        return false;
    if (excludedTops < 0) {
        const auto isTop = [](const Shape* s) { return !s->parent; };
        excludedTops = std::count_if(excludedList.cbegin(), excludedList.cend(), isTop);
        // Counted once a shape: the set tells a shape listed twice from two.
        if (excludedTops >= count)
            excludedTops = std::count_if(excludedSet().cbegin(), excludedSet().cend(), isTop);
    }
    return excludedTops == count;
}

bool CanvasSnapper::excludes(const Shape* shape)
{
    return !excludedList.isEmpty() && excludedSet().contains(shape);
}

const QSet<const Shape*>& CanvasSnapper::excludedSet()
{
    if (!excludedMade) {
        excluded = QSet<const Shape*>(excludedList.cbegin(), excludedList.cend());
        excludedMade = true;
    }
    return excluded;
}

const QList<Shape*>& CanvasSnapper::topsOf(const ProjectDocument& document)
{
    if (topsDocument == &document && topsVersion == document.TopLevelVersion())
        return tops;
    dropCopies();
    tops.clear();
    tops.reserve(qsizetype(document.shapes.count));
    for (MinNode* n = document.shapes.head; n; n = n->next)
        tops.append(static_cast<Shape*>(n));
    topsDocument = &document;
    topsVersion = document.TopLevelVersion();
    return tops;
}

Point2 constrainedToOctant(const Point2& d)
{
    const double angle = std::atan2(d.y, d.x);
    const double snapped = std::round(angle / (std::numbers::pi / 4.0)) * (std::numbers::pi / 4.0);
    const double length = d.x * std::cos(snapped) + d.y * std::sin(snapped);
    return {float(length * std::cos(snapped)), float(length * std::sin(snapped))};
}
