#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Text marked around a turning part.
struct AxRotTextCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t mainDir = 0;
    float diameter = 20.0F;
    bool bPathHeadOn = false;
    bool bToZero = false;
    bool bRedMarkToZero = false;
    float blockGapCompensate = 0.0F;

    AxRotTextCtrlData* clone() const override { return new AxRotTextCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
