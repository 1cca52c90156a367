#pragma once

#include <cstdint>

namespace param {

// A point of a marked path: float coordinates and the 32-bit attribute the path code gives it.
struct MPointF2d {
    using value_type = float;

    float x{};
    float y{};
    uint32_t attribute{};

    constexpr bool operator==(const MPointF2d&) const = default;
};

} // namespace param
