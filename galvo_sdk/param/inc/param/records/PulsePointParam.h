#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Several pulses fired at each marked point.
struct PulsePointParam {
    bool bEnable = false;
    uint32_t pulsePerPoint = 10;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
