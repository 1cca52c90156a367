#pragma once

#include <cstdint>

namespace param {

// A point of the kit's plane geometry: float for records and paths, int for device points.
template <typename T>
struct Point2dConcept {
    using value_type = T;

    T x{};
    T y{};

    constexpr bool operator==(const Point2dConcept&) const = default;
};

using PointF2d = Point2dConcept<float>;
using PointI2d = Point2dConcept<int>;

// The origin and the unit point, from which records that start there take their position.
inline constexpr Point2dConcept<int8_t> kOriginPoint{0, 0};
inline constexpr Point2dConcept<int8_t> kUnitPoint{1, 1};

} // namespace param
