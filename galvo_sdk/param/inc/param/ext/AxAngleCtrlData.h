#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Rotary angle marking: the part is turned by a fixed angle between marks.
struct AxAngleCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t mainDir = 0;
    int32_t rotType = 1;
    int32_t circleCount = 5;
    float angleGap = 10.0F;
    bool bToZero = false;

    AxAngleCtrlData* clone() const override { return new AxAngleCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
