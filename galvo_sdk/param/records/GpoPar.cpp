#include "param/records/GpoPar.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& gpoParKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("index", self.index)
        .field("bLevel", self.bLevel)
        .field("outTime", self.outTime)
        .field("delayMode", self.delayMode)
        .field("delayValue", self.delayValue);
}

} // namespace

PARAM_RECORD_IO(GpoPar, gpoParKeys)

} // namespace param
