#include "canvas/CanvasSnapper.h"

#include "canvas/CanvasSettings.h"
#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <algorithm>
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
    constexpr qsizetype Ahead = 16;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size()) {
            const Shape* next = order[i + Ahead];
            __builtin_prefetch(&next->cacheFlags);
            __builtin_prefetch(&next->bounds);
        }
        Shape* s = order[i];
        Rect2 near = s->Bounds();
        near.inflate(radius);
        if (near.contains(point) && !excludes(s) && !s->IsLayerHidden())
            s->FindSnap(point, radius, candidates, options);
    }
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

void CanvasSnapper::prepare(const ProjectDocument* document, const QList<Shape*>& exclude)
{
    const CanvasSettings settings = CanvasSettings::current();
    if (!document || !settings.objectSnapEnabled || settings.objectSnap <= 0.0f)
        return;
    follow(exclude);
    if (!coversDocument(*document))
        topsOf(*document);
}

void CanvasSnapper::follow(const QList<Shape*>& exclude)
{
    if (exclude.constData() == excludedList.constData() && exclude.size() == excludedList.size())
        return;
    excludedList = exclude;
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
