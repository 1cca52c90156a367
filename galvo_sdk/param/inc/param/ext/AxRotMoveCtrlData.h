#pragma once

#include "param/ext/ExtParam.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// Marking while the rotary axis moves: the speeds of part, motor and scanner, and the path filters.
struct AxRotMoveCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t nProjectType = 0;
    float fDiameter = 25.5F;
    float fSpeed = 400.0F;
    float fAccSpeed = 12000.0F;
    float fSpeedMotor = 10.0F;
    float fAccSpeedMotor = 1000.0F;
    float fSpeedScan = 1000.0F;
    float fAccSpeedScan = 10000.0F;
    float fSamePosFilter = 0.1F;
    float fSharpArcFilter = 0.5F;
    float fSpeedStep = 1.0F;
    bool bToZero = false;
    bool bRedMarkToZero = false;

    AxRotMoveCtrlData* clone() const override { return new AxRotMoveCtrlData(*this); }
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;
};

} // namespace param
