#include "shapeops/ShapeCompareSet.h"

#include "base/ProgressReporter.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathCompare.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

void ShapeCompareSet::add(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group)
        shapes.append(static_cast<GroupShape*>(shape)->FlattenChildren());
    else
        shapes.append(shape);
}

void ShapeCompareSet::addList(const QList<Shape*>& list)
{
    for (Shape* shape : list)
        add(shape);
}

int compareShapeBounds(const ShapeBoundsEntry& first, const ShapeBoundsEntry& second)
{
    const float a[4] = {first.x, first.y, first.w, first.h};
    const float b[4] = {second.x, second.y, second.w, second.h};
    for (int i = 0; i < 4; ++i) {
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return 0;
}

namespace {
std::unique_ptr<ProgressReporter> comparisonProgress(qsizetype count)
{
    // The comparison cannot be cancelled.
    auto progress = createProgress({QStringLiteral("Comparing shapes..."), false});
    progress->setRange(0, int(count / 8));
    return progress;
}

// Both outlines in world coordinates (the shapes' own transforms composed
// with their groups').
bool sameOutline(Shape* a, Shape* b, float tol)
{
    PathShape* pa = a->GetPath();
    PathShape* pb = b->GetPath();
    return pa && pb
        && pathops::matchesPath(pa->geometry(), a->GetWorldTransform(), pb->geometry(), b->GetWorldTransform(), tol);
}
} // namespace

void compareShapes(ShapeCompareSet& set, float tol, QList<Shape*>* twins)
{
    set.duplicates.clear();
    std::vector<ShapeBoundsEntry> entries;
    entries.reserve(size_t(set.shapes.size()));
    for (Shape* shape : set.shapes) {
        const Rect2 b = shape->Bounds();
        entries.push_back({b.x, b.y, b.w, b.h, shape});
    }
    // Equal bounds keep the list order, so the earlier shape stays.
    std::stable_sort(entries.begin(), entries.end(),
              [](const ShapeBoundsEntry& a, const ShapeBoundsEntry& b) { return compareShapeBounds(a, b) < 0; });
    if (entries.size() < 2)
        return;

    const auto progress = comparisonProgress(qsizetype(entries.size()));
    const float reach = 2.0f * tol;
    int rows = 0;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        for (size_t k = i + 1; k < entries.size();) {
            const ShapeBoundsEntry& a = entries[i];
            const ShapeBoundsEntry& b = entries[k];
            if (!(std::fabs(a.x - b.x) < reach))
                break; // sorted by x: nothing further on is near enough
            if (std::fabs(a.y - b.y) < reach && std::hypot(a.w - b.w, a.h - b.h) < reach
                && sameOutline(a.shape, b.shape, tol)) {
                set.duplicates.append(b.shape);
                if (twins)
                    twins->append(a.shape);
                entries.erase(entries.begin() + qsizetype(k));
                progress->setRange(0, int(entries.size() / 8));
                continue; // k now names the next entry
            }
            ++k;
        }
        if (++rows % 16 == 0)
            progress->report(rows / 8);
    }
    progress->report(int(entries.size() / 8));
}

void findDuplicateShapes(ShapeCompareSet& searcher, QList<Shape*>& out)
{
    compareShapes(searcher, 0.025f);
    out = searcher.duplicates;
}
