#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Ruler marking on a turning part: ticks at a minimum spacing.
struct AxSupRulerCtrlData : ExtParam {
    int32_t rType = 0;
    int32_t axisId = 0;
    int32_t mainDir = 0;
    int32_t tickCount = 10;
    float minSpace = 1.0F;
    float diameter = 10.0F;
    bool bToZero = false;
    bool bRedMarkToZero = false;

    AxSupRulerCtrlData* clone() const override { return new AxSupRulerCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
