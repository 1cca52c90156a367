#pragma once

#include "param/records/PowerMap.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A QCW source with two PWM and two analog outputs. Its JSON order differs from its field
// order: "daLeakType" follows "daDelay".
struct LaserParamQCW {
    bool pwmEnable = true;
    bool daEnable = false;
    PowerMap daPowerMap = straightPowerMap();
    float daDelay = 100.0f;
    bool pwm2Enable = false;
    bool da2Enable = false;
    PowerMap da2PowerMap = straightPowerMap();
    int32_t daLeakType = 0;
    int32_t leakType = 0;
    int32_t moOnTime = 0;
    int32_t moOffTime = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
