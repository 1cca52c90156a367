#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Ring marking around a turning part.
struct AxRingCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t mainDir = 0;
    float diameter = 20.0F;
    bool bPathHeadOn = false;
    bool bToZero = false;
    bool bRedMarkToZero = false;

    AxRingCtrlData* clone() const override { return new AxRingCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
