#include "param/records/GpiPar.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& gpiParKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("index", self.index)
        .field("bLevel", self.bLevel)
        .field("fliterTime", self.fliterTime);
}

} // namespace

PARAM_RECORD_IO(GpiPar, gpiParKeys)

} // namespace param
