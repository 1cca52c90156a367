#include "param/records/LaserParamUV.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& uvParamKeys(Pass& pass, Self& self)
{
    return pass.field("pwmEnable", self.pwmEnable)
        .field("pwmPulseInverse", self.pwmPulseInverse)
        .field("powerEnable", self.powerEnable)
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

PARAM_RECORD_IO(LaserParamUV, uvParamKeys)

} // namespace param
