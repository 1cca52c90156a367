#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// The card's grid correction table: 65 x 65 pairs, each value scaled by the table type.
namespace executor::grid {

inline constexpr int kSide = 65;

struct Scale {
    float factor;
    int32_t limit;
};

inline Scale scaleOf(int type)
{
    if (type == 1)
        return {4096.0f, 0x7FFFF000};
    if (type == 2)
        return {256.0f, 0x7FFFFF00};
    return {65536.0f, 0x7FFF0000};
}

// A value scaled, truncated and clamped in single precision, sent with its top bit inverted.
inline uint32_t wireValue(float v, Scale s)
{
    const double scaled = std::trunc(s.factor * v);
    int32_t value = 0;  // not a number
    if (scaled >= double(s.limit))
        value = s.limit;
    else if (scaled <= double(INT32_MIN))
        value = INT32_MIN;
    else if (!std::isnan(scaled))
        value = static_cast<int32_t>(scaled);
    return static_cast<uint32_t>(value) + 0x80000000u;
}

} // namespace executor::grid
