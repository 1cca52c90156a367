#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Step marking: marked paths cut into steps no longer than stepLen, with a delay each.
struct StepMarkParam {
    bool bEnable = false;
    uint32_t stepDelay = 100;
    float stepLen = 0.02F;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
