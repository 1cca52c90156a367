#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Focus optimisation: lengths added before and after each path piece, and the corner angle
// (degrees) below which a path is split into pieces.
struct OptimizeFocusParam {
    bool bEnable = false;
    float startLen = 0.5F;
    float endLen = 0.5F;
    float interrupAngle = 0.0F;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
