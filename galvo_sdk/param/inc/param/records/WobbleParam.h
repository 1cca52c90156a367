#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// The wobble path: shape (0 circle, 1 sine, 2 ellipse, 3 figure eight across the path, any
// other figure eight along it), its size along and across the path and its period's length.
struct WobbleParam {
    bool bEnable = false;
    int32_t wobbleType = 0;
    float wobbleDiaX = 1.0F;
    float wobbleDiaY = 1.0F;
    float wobbleSpace = 0.5F;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
