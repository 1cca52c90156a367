#include "param/records/LaserParamCO2.h"

#include "param/seri/RecordPass.h"
#include "records/LaserSourceKeys.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& co2ParamKeys(Pass& pass, Self& self)
{
    pass.field("pwmEnable", self.pwmEnable)
        .field("preionEnable", self.preionEnable)
        .field("preionPw", self.preionPw)
        .field("preionFreq", self.preionFreq)
        .field("fpsEnable", self.fpsEnable)
        .field("fpsStartPower", self.fpsStartPower)
        .field("fpsPowerStep", self.fpsPowerStep)
        .field("powerMap", self.powerMap)
        .field("daEnable", self.daEnable)
        .field("daPowerMap", self.daPowerMap);
    return _impl::oscillatorKeys(pass, self);
}

} // namespace

PARAM_RECORD_IO(LaserParamCO2, co2ParamKeys)

} // namespace param
