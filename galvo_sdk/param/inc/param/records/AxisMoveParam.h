#pragma once

#include <cstdint>

namespace param {

// One axis of a linked move of four: its 32-bit word goes into the command whether or not
// bEnable sets the axis's bit in the axis mask.
struct AxisMoveParam {
    int32_t value = 0;
    bool bEnable = false;
};

} // namespace param
