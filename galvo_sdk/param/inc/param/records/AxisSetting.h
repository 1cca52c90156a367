#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// One extra motor axis of the card (a linear stage or a rotary axis): identity, direction,
// mechanics, speed limits, homing and travel limits. Speeds are in the unit of screwPitch.
struct AxisSetting {
    int32_t axisId = 0;
    bool axisEnable = true;
    bool bRevRot = false;
    bool bRotAxis = false;  // moves scale by gearRatio when it is above 0
    int32_t pitchPulse = 10000;  // pulses per screw pitch
    float screwPitch = 10.0f;
    float maxRunSpeed = 320.0f;
    float maxStartSpeed = 100.0f;
    float maxAccSpeed = 255.0f;
    bool zeroEnable = false;  // homing allowed
    bool zeroRevert = false;
    int32_t zeroSignal = 0;
    float zeroStartSpeed = 2.0f;
    float zeroRunSpeed = 100.0f;
    float zeroAcc = 100.0f;
    float zeroOffset = 0;
    float zeroPreciseRunSpeed = 10.0f;
    int32_t zeroOrder = 0;
    int32_t zeroTimeout = 100;
    bool limitEnable = false;
    float limitLeftPosition = -9999.0f;
    float limitRightPosition = 9999.0f;
    int32_t signalValidType = 0;  // active level of the zero signal
    int32_t leftLimitValidType = 0;
    int32_t rightLimitValidType = 0;
    float gearRatio = 1.0f;
    float gapCompensate = 0;  // backlash

    int id() const { return axisId; }
    // The zero signal's active level the other way: 0 becomes 1, anything else 0.
    void revertZeroLevel() { signalValidType = signalValidType == 0 ? 1 : 0; }

    virtual SdkError load(const SeriObject& object);
    virtual SdkError save(SeriObject& object) const;
};

} // namespace param
