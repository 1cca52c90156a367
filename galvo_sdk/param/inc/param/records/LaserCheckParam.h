#pragma once

#include "param/seri/SeriObject.h"

#include <array>
#include <cstdint>

namespace param {

// The laser check: the states the checked pins must show, one signed byte per pin.
struct LaserCheckParam {
    bool bEnable = false;
    std::array<int8_t, 6> pinState{-1, -1, -1, -1, -1, -1};

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
