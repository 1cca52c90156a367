#include "param/records/AxisRunData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axisRunDataKeys(Pass& pass, Self& self)
{
    return pass.field("startSpeed", self.startSpeed)
        .field("runSpeed", self.runSpeed)
        .field("accSpeed", self.accSpeed)
        .field("bPreciseZero", self.bPreciseZero);
}

} // namespace

PARAM_RECORD_IO(AxisRunData, axisRunDataKeys)

} // namespace param
