#pragma once

#include <cstdint>

namespace param {

// One axis of a linked return to zero: bEnable sets its bit in the first axis mask, mode 1 in the
// second.
struct AxisMoveZeroParam {
    int32_t value = 0;
    bool bEnable = false;
    int32_t mode = 0;
};

} // namespace param
