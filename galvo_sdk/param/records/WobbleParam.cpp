#include "param/records/WobbleParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& wobbleParamKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("wobbleType", self.wobbleType)
        .field("wobbleDiaX", self.wobbleDiaX)
        .field("wobbleDiaY", self.wobbleDiaY)
        .field("wobbleSpace", self.wobbleSpace);
}

} // namespace

PARAM_RECORD_IO(WobbleParam, wobbleParamKeys)

} // namespace param
