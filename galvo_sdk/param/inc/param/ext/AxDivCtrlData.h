#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>
#include <vector>

namespace param {

// Rotary division marking: the part is turned step by step, by a fixed step or by the listed steps.
struct AxDivCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t mainDir = 0;
    float stepLen = 5.0F;
    float diameter = 20.0F;
    bool bDivMark = false;
    std::vector<float> vDivStep;
    bool bToZero = false;
    bool bRedMarkToZero = false;
    float dislocCompensate = 0.0F;
    float blockGapCompensate = 0.0F;

    AxDivCtrlData* clone() const override { return new AxDivCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
