#pragma once

#include <cstdint>

namespace orv {

// The G-code machine one library keeps from one loaded text to the next, for all cards, until a
// list starts executing.
struct GcodeState {
    int32_t modalG = -1;
    bool absolute = true;
    bool millimetres = true;
    float x = 0;
    float y = 0;
};

} // namespace orv
