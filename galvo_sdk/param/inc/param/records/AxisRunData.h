#pragma once

#include "param/seri/SeriObject.h"

namespace param {

// The speeds of one axis move.
struct AxisRunData {
    float startSpeed = 2.0f;
    float runSpeed = 10.0f;
    float accSpeed = 10.0f;
    bool bPreciseZero = true;  // homing ends with a slow pass

    virtual SdkError load(const SeriObject& object);
    virtual SdkError save(SeriObject& object) const;
};

} // namespace param
