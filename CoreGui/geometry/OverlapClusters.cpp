#include "geometry/OverlapClusters.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Overlap along one axis: open intervals must share a stretch; a degenerate
// interval (a point) only has to lie within the other one.
bool spansOverlap(float a0, float aLength, float b0, float bLength)
{
    const float a1 = a0 + aLength;
    const float b1 = b0 + bLength;
    if (aLength <= 0.0f || bLength <= 0.0f)
        return a0 <= b1 && b0 <= a1;
    return a0 < b1 && b0 < a1;
}

bool boxesOverlap(const Rect2& a, const Rect2& b)
{
    return spansOverlap(a.x, a.w, b.x, b.w) && spansOverlap(a.y, a.h, b.y, b.h);
}

int root(QList<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

} // namespace

QList<QList<int>> overlapClusters(const QList<Rect2>& boxes)
{
    const int count = int(boxes.size());
    QList<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);

    // Sweep along x: a box only meets the boxes that start before it ends.
    QList<int> byLeft(count);
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return boxes[a].x < boxes[b].x; });
    for (int i = 0; i < count; ++i) {
        const Rect2& a = boxes[byLeft[i]];
        for (int j = i + 1; j < count && boxes[byLeft[j]].x <= a.x + a.w; ++j) {
            if (boxesOverlap(a, boxes[byLeft[j]]))
                parent[root(parent, byLeft[j])] = root(parent, byLeft[i]);
        }
    }

    QList<QList<int>> clusters;
    QHash<int, int> clusterOfRoot;
    for (int i = 0; i < count; ++i) {
        const int r = root(parent, i);
        auto found = clusterOfRoot.constFind(r);
        if (found == clusterOfRoot.constEnd()) {
            found = clusterOfRoot.insert(r, int(clusters.size()));
            clusters.append(QList<int>());
        }
        clusters[*found].append(i);
    }
    return clusters;
}
