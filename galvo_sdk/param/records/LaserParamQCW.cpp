#include "param/records/LaserParamQCW.h"

#include "param/seri/RecordPass.h"
#include "records/LaserSourceKeys.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& qcwParamKeys(Pass& pass, Self& self)
{
    pass.field("pwmEnable", self.pwmEnable)
        .field("daEnable", self.daEnable)
        .field("daPowerMap", self.daPowerMap)
        .field("daDelay", self.daDelay)
        .field("daLeakType", self.daLeakType)
        .field("pwm2Enable", self.pwm2Enable)
        .field("da2Enable", self.da2Enable)
        .field("da2PowerMap", self.da2PowerMap);
    return _impl::oscillatorKeys(pass, self);
}

} // namespace

PARAM_RECORD_IO(LaserParamQCW, qcwParamKeys)

} // namespace param
