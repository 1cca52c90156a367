#include "param/records/LaserParamFiber.h"

#include "param/seri/RecordPass.h"
#include "records/LaserSourceKeys.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& fiberParamKeys(Pass& pass, Self& self)
{
    pass.field("powerMap", self.powerMap);
    return _impl::oscillatorKeys(pass, self);
}

} // namespace

PARAM_RECORD_IO(FiberSourceParam, fiberParamKeys)

} // namespace param
