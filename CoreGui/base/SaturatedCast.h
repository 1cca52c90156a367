#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A number from a file or a setting as a 32-bit integer, truncated toward
// zero; a value beyond the range gives the nearest end and NaN gives 0, where
// a plain conversion would be undefined.
inline std::int32_t saturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

// A number narrowed to a 32-bit float, a finite one beyond the float range
// giving the nearest end (a plain conversion would be undefined); NaN and the
// infinities keep their kind.
inline float saturatedFloat(double value)
{
    constexpr double most = double(std::numeric_limits<float>::max());
    if (value > most && !std::isinf(value))
        return std::numeric_limits<float>::max();
    if (value < -most && !std::isinf(value))
        return -std::numeric_limits<float>::max();
    return float(value);
}
