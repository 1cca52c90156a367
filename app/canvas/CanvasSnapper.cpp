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
    const QSet<const Shape*>& skipped = excludedSet(exclude);
    // A drag of the whole drawing leaves nothing to snap to: no walk over it.
    if (excludedTops > 0 && excludedTops == qsizetype(document.shapes.count))
        return false;
    // The bounds first: a drag excludes what it moves, often most of the drawing, and a
    // look-up in the set for every shape would cost more than the walk.
    for (MinNode* n = document.shapes.head; n; n = n->next) {
        auto* s = static_cast<Shape*>(n);
        Rect2 near = s->Bounds();
        near.inflate(radius);
        if (near.contains(point) && !skipped.contains(s) && !s->IsLayerHidden())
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

const QSet<const Shape*>& CanvasSnapper::excludedSet(const QList<Shape*>& exclude)
{
    if (exclude.constData() != excludedList.constData() || exclude.size() != excludedList.size()) {
        excludedList = exclude;
        excluded = QSet<const Shape*>(exclude.cbegin(), exclude.cend());
        excludedTops = std::count_if(excluded.cbegin(), excluded.cend(), [](const Shape* s) { return !s->parent; });
    }
    return excluded;
}

Point2 constrainedToOctant(const Point2& d)
{
    const double angle = std::atan2(d.y, d.x);
    const double snapped = std::round(angle / (std::numbers::pi / 4.0)) * (std::numbers::pi / 4.0);
    const double length = d.x * std::cos(snapped) + d.y * std::sin(snapped);
    return {float(length * std::cos(snapped)), float(length * std::sin(snapped))};
}
