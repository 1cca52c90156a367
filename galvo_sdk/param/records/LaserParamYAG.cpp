#include "param/records/LaserParamYAG.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& yagParamKeys(Pass& pass, Self& self)
{
    return pass.field("pwmEnable", self.pwmEnable)
        .field("pwmPulseInverse", self.pwmPulseInverse)
        .field("fpsEnable", self.fpsEnable)
        .field("fpsEndOpenPwm", self.fpsEndOpenPwm)
        .field("fpsTime", self.fpsTime)
        .field("daEnable", self.daEnable)
        .field("daCurrentMap", self.daCurrentMap)
        .field("leakType", self.leakType)
        .field("moOnTime", self.moOnTime)
        .field("moOffTime", self.moOffTime);
}

} // namespace

PARAM_RECORD_IO(LaserParamYAG, yagParamKeys)

} // namespace param
