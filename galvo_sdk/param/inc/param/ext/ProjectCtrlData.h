#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Projection of a flat design onto a round part.
struct ProjectCtrlData : ExtParam {
    int32_t nProjectType = 0;
    float diameter = 20.0F;
    float fFocus = 1.0F;

    ProjectCtrlData* clone() const override { return new ProjectCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
