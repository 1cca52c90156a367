#include "param/records/PulsePointParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& pulsePointParamKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("pulsePerPoint", self.pulsePerPoint);
}

} // namespace

PARAM_RECORD_IO(PulsePointParam, pulsePointParamKeys)

} // namespace param
