#pragma once

#include "param/records/PowerMap.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// The settings of a fibre source, shared by the plain and the MOPA kinds.
struct FiberSourceParam {
    PowerMap powerMap = straightPowerMap();
    int32_t leakType = 0;
    int32_t moOnTime = 8000;
    int32_t moOffTime = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

// A fibre source.
struct LaserParamFiber : FiberSourceParam {};
// A MOPA fibre source: the same settings, a type of its own.
struct LaserParamMopa : FiberSourceParam {};

} // namespace param
