#pragma once

#include "param/geometry/Matrix2d.h"
#include "param/geometry/Point2dConcept.h"
#include "param/geometry/Rect2dConcept.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace param {

// The kind a path starts with.
inline constexpr uint8_t kNewPathKind = 1;

// Paths of the kinds 16 and 17 are helpers of the path code that take no room in a figure.
constexpr bool pathKindHasExtent(uint8_t kind) { return kind != 16 && kind != 17; }

// A run of points and its kind byte.
template <typename P>
struct PathConcept {
    using point_type = P;
    using rect_type = Rect2dConcept<P>;

    std::vector<P> points;
    uint8_t kind = kNewPathKind;

    // From the smallest to the largest x and y; the empty rectangle for no points.
    rect_type bounds() const
    {
        if (points.empty())
            return {};
        using T = typename P::value_type;
        T minX = std::numeric_limits<T>::max(), minY = minX;
        T maxX = std::numeric_limits<T>::lowest(), maxY = maxX;
        for (const P& p : points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    // Maps every point in place and gives the bounds of the mapped points.
    rect_type transform(const Matrix2d& m)
    {
        for (P& p : points) {
            const float x = p.x, y = p.y;
            p.x = m[0] * x + m[2] * y + m[4];
            p.y = m[1] * x + m[3] * y + m[5];
        }
        return bounds();
    }
};

using PathF2d = PathConcept<PointF2d>;

} // namespace param
