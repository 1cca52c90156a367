#pragma once

#include "param/ext/ExtParamProxy.h"
#include "param/records/OptimizeFocusParam.h"
#include "param/records/PulsePointParam.h"
#include "param/records/StepMarkParam.h"
#include "param/records/WobbleParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// The marking settings applied to everything marked with one pen. Of fixed size (the name is
// held inline, at most 31 bytes), so a pen table is one block; only the extension record lives
// outside, owned by the pen and cloned with it.
struct PenParam {
    static constexpr size_t kNameSize = 32;

    int32_t penId = 0;
    char penName[kNameSize] = "Default";
    bool bEnable = true;
    int32_t markCount = 1;
    float runSpeed = 2000.0F;
    int32_t laserPower = 60;  // percent
    int32_t effectWaitTime = 20;
    float current = 1.0F;
    float laserFreq = 30.0F;
    float pulseWidth = 25.0F;
    int32_t mopaPulse = 10;
    int32_t openDelay = 0;
    int32_t shutDelay = 100;
    int32_t endDelay = 50;
    int32_t cornerDelay = 80;
    bool bChangeCornerDelay = true;
    int32_t pointTime = 100;
    int32_t openBehind = 0;
    float jumpSpeed = 4000.0F;
    int32_t jumpMinDelay = 100;
    int32_t jumpMaxDelay = 500;
    float jumpMaxDist = 20.0F;
    PulsePointParam pulsePoint;
    StepMarkParam stepMark;
    WobbleParam wobble;
    OptimizeFocusParam optFocus;
    ExtParamProxy extParam;

    PenParam() = default;
    PenParam(const PenParam&) = default;
    // Takes the extension record over, leaving the other pen without one.
    PenParam(PenParam&&) noexcept = default;
    // Both assignments copy: this pen gets a clone of the other's extension record.
    PenParam& operator=(const PenParam&) = default;
    PenParam& operator=(PenParam&& other) { return *this = static_cast<const PenParam&>(other); }
    ~PenParam() = default;

    int id() const { return penId; }

    // "penName" longer than 31 bytes is cut to its first 31.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
