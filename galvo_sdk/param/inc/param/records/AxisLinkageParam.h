#pragma once

#include <cstdint>

namespace param {

// The linkage settings command: time (sent as time / 20.8333), three flag bits and two words.
struct AxisLinkageParam {
    float time = 0.0F;
    bool bFlag0 = false;
    bool bFlag1 = false;
    bool bFlag2 = false;
    uint16_t value1 = 100;
    uint16_t value2 = 100;
};

} // namespace param
