#pragma once

#include <array>

namespace param {

// A power (or current) calibration table of a laser source: entry i is the value the card
// receives for 10·i percent (or a current of i); the drivers interpolate between entries.
using PowerMap = std::array<float, 11>;

// The straight line 0, 10, ... 100 that every table starts as.
constexpr PowerMap straightPowerMap()
{
    PowerMap map{};
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = 10.0f * static_cast<float>(i);
    return map;
}

} // namespace param
