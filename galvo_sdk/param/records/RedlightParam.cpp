#include "param/records/RedlightParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& redlightParamKeys(Pass& pass, Self& self)
{
    return pass.field("outlineType", self.outlineType)
        .field("focusOffset", self.focusOffset)
        .field("offset", self.offset)
        .field("scale", self.scale)
        .field("speed", self.speed)
        .field("bInnerSrc", self.bInnerSrc);
}

} // namespace

PARAM_RECORD_IO(RedlightParam, redlightParamKeys)

} // namespace param
