#include "param/records/OptimizeFocusParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& optimizeFocusParamKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("startLen", self.startLen)
        .field("endLen", self.endLen)
        .field("interrupAngle", self.interrupAngle);
}

} // namespace

PARAM_RECORD_IO(OptimizeFocusParam, optimizeFocusParamKeys)

} // namespace param
