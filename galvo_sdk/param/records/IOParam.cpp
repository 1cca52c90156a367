#include "param/records/IOParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& ioParamKeys(Pass& pass, Self& self)
{
    return pass.field("markEndGpo", self.markEndGpo)
        .field("markingGpo", self.markingGpo)
        .field("markLightGpo", self.markLightGpo)
        .field("redLightGpo", self.redLightGpo)
        .field("redFocusGpo", self.redFocusGpo)
        .field("triggerMarkGpi", self.triggerMarkGpi);
}

} // namespace

PARAM_RECORD_IO(IOParam, ioParamKeys)

} // namespace param
