#include "param/records/ExtAxisPar.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& extAxisParKeys(Pass& pass, Self& self)
{
    return pass.field("setting", self.setting).field("runData", self.runData);
}

} // namespace

PARAM_RECORD_IO(ExtAxisPar, extAxisParKeys)

} // namespace param
