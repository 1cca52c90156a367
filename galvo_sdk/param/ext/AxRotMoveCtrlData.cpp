#include "param/ext/AxRotMoveCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axRotMoveCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("nProjectType", self.nProjectType)
        .field("fDiameter", self.fDiameter)
        .field("fSpeed", self.fSpeed)
        .field("fAccSpeed", self.fAccSpeed)
        .field("fSpeedMotor", self.fSpeedMotor)
        .field("fAccSpeedMotor", self.fAccSpeedMotor)
        .field("fSpeedScan", self.fSpeedScan)
        .field("fAccSpeedScan", self.fAccSpeedScan)
        .field("fSamePosFilter", self.fSamePosFilter)
        .field("fSharpArcFilter", self.fSharpArcFilter)
        .field("fSpeedStep", self.fSpeedStep)
        .field("bToZero", self.bToZero)
        .field("bRedMarkToZero", self.bRedMarkToZero);
}

} // namespace

PARAM_RECORD_IO(AxRotMoveCtrlData, axRotMoveCtrlDataKeys)

} // namespace param
