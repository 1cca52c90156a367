#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Copies on a circle; no stored defaults.
struct CircularArrayParam {
    uint16_t count = 1;
    float radius = 10.0F;
    bool clockwise = false;
    float startAngle = 90.0F;
    float angleIncrease = 30.0F;

    // count and direction equal, radius exactly equal, angles within 1e-4.
    bool operator==(const CircularArrayParam& other) const;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
