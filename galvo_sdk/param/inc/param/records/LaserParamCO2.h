#pragma once

#include "param/records/PowerMap.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// A CO2 source: PWM, pre-ionisation (tickle) pulses, first-pulse suppression and the analog output.
struct LaserParamCO2 {
    bool pwmEnable = true;
    bool preionEnable = false;
    int32_t preionPw = 1;        // µs
    float preionFreq = 5.0f;     // kHz
    bool fpsEnable = false;      // first-pulse suppression
    float fpsStartPower = 1.0f;  // percent
    float fpsPowerStep = 1.0f;   // percent
    PowerMap powerMap = straightPowerMap();
    bool daEnable = false;
    PowerMap daPowerMap = straightPowerMap();
    int32_t leakType = 0;  // the source's leak handling, stored as given
    int32_t moOnTime = 0;  // master oscillator
    int32_t moOffTime = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
