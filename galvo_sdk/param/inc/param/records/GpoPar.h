#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// How an output's delay counts.
enum class GpoDelayMode : int32_t {
    ByDistance = 0,  // any value but ByTime
    ByTime = 1,
};

// One general-purpose output of the card and its job's timing.
struct GpoPar {
    bool bEnable = false;
    int32_t index = -1;  // the card's output number; -1: none
    bool bLevel = false;  // active level
    uint32_t outTime = 100;
    GpoDelayMode delayMode = GpoDelayMode::ByTime;
    uint32_t delayValue = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
