#pragma once

#include "param/records/PowerMap.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A UV source: as YAG, and the requested power may also set the PWM output.
struct LaserParamUV {
    bool pwmEnable = true;
    bool pwmPulseInverse = false;
    bool powerEnable = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;
    int32_t fpsTime = 10;
    bool daEnable = false;
    PowerMap daCurrentMap = straightPowerMap();
    int32_t leakType = 0;
    int32_t moOnTime = 0;
    int32_t moOffTime = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
