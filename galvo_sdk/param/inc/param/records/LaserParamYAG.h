#pragma once

#include "param/records/PowerMap.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A YAG source: PWM, first-pulse suppression and the analog current output.
struct LaserParamYAG {
    bool pwmEnable = true;
    bool pwmPulseInverse = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;  // open the PWM output when the suppression ends
    int32_t fpsTime = 10;        // the drivers send its low 16 bits
    bool daEnable = false;
    PowerMap daCurrentMap = straightPowerMap();
    int32_t leakType = 0;
    int32_t moOnTime = 8000;
    int32_t moOffTime = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
