#pragma once

#include "geometry/Point2.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The extents of a point set along the two diagonals (x + y and x - y): with
// the bounding box, an octagon around the set. A point farther out than the
// octagon of an outline's vertices lies outside the outline, which a
// containment search can tell from four numbers instead of the outline.
struct DiagonalExtents {
    float minSum = std::numeric_limits<float>::infinity();
    float maxSum = -std::numeric_limits<float>::infinity();
    float minDiff = std::numeric_limits<float>::infinity();
    float maxDiff = -std::numeric_limits<float>::infinity();

    void include(const Point2& p)
    {
        const float sum = p.x + p.y;
        const float diff = p.x - p.y;
        minSum = std::min(minSum, sum);
        maxSum = std::max(maxSum, sum);
        minDiff = std::min(minDiff, diff);
        maxDiff = std::max(maxDiff, diff);
    }

    // Whether every point of `inner` may lie inside an outline whose vertices
    // these are. False only for a point well beyond (far above the rounding
    // of a crossing count), so that a point test of the outline would find
    // it outside as well.
    bool mayHold(const DiagonalExtents& inner) const
    {
        const float margin = 1e-3f
            + 1e-5f * std::max({std::fabs(minSum), std::fabs(maxSum), std::fabs(minDiff), std::fabs(maxDiff)});
        return inner.maxSum <= maxSum + margin && inner.minSum >= minSum - margin && inner.maxDiff <= maxDiff + margin
            && inner.minDiff >= minDiff - margin;
    }
};
