#pragma once

#include "param/geometry/Rect2dConcept.h"

#include <cstdint>
#include <vector>

namespace param {

// The plain path structures the kit hands between libraries: a point with a third value,
// a path, the paths of one figure with their bounds, and a shape of figures.
struct PathPoint {
    float x{};
    float y{};
    uint32_t aux{};

    constexpr bool operator==(const PathPoint&) const = default;
};

struct PathData {
    std::vector<PathPoint> points;
    uint8_t kind = 0;
};

struct UnitPath {
    std::vector<PathData> paths;
    uint8_t kind = 0;
    RectF2d bounds;
};

struct ShapePath {
    std::vector<UnitPath> units;
    RectF2d bounds;
};

} // namespace param
