#include "param/records/AxisSetting.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axisSettingKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("axisEnable", self.axisEnable)
        .field("bRevRot", self.bRevRot)
        .field("bRotAxis", self.bRotAxis)
        .field("pitchPulse", self.pitchPulse)
        .field("screwPitch", self.screwPitch)
        .field("maxRunSpeed", self.maxRunSpeed)
        .field("maxStartSpeed", self.maxStartSpeed)
        .field("maxAccSpeed", self.maxAccSpeed)
        .field("zeroEnable", self.zeroEnable)
        .field("zeroRevert", self.zeroRevert)
        .field("zeroSignal", self.zeroSignal)
        .field("zeroStartSpeed", self.zeroStartSpeed)
        .field("zeroRunSpeed", self.zeroRunSpeed)
        .field("zeroAcc", self.zeroAcc)
        .field("zeroOffset", self.zeroOffset)
        .field("zeroPreciseRunSpeed", self.zeroPreciseRunSpeed)
        .field("zeroOrder", self.zeroOrder)
        .field("zeroTimeout", self.zeroTimeout)
        .field("limitEnable", self.limitEnable)
        .field("limitLeftPosition", self.limitLeftPosition)
        .field("limitRightPosition", self.limitRightPosition)
        .field("signalValidType", self.signalValidType)
        .field("leftLimitValidType", self.leftLimitValidType)
        .field("rightLimitValidType", self.rightLimitValidType)
        .field("gearRatio", self.gearRatio)
        .field("gapCompensate", self.gapCompensate);
}

} // namespace

PARAM_RECORD_IO(AxisSetting, axisSettingKeys)

} // namespace param
