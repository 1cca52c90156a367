#pragma once

#include <array>
#include <cstdint>

namespace param {

// The linkage stop settings: one 16-bit word per axis, in axis order.
struct AxisStopParam {
    std::array<uint16_t, 8> value{};
};

} // namespace param
