#include "param/records/LaserParamFiber.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& fiberParamKeys(Pass& pass, Self& self)
{
    return pass.field("powerMap", self.powerMap)
        .field("leakType", self.leakType)
        .field("moOnTime", self.moOnTime)
        .field("moOffTime", self.moOffTime);
}

} // namespace

PARAM_RECORD_IO(FiberSourceParam, fiberParamKeys)

} // namespace param
