#include "param/records/StepMarkParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& stepMarkParamKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable)
        .field("stepDelay", self.stepDelay)
        .field("stepLen", self.stepLen);
}

} // namespace

PARAM_RECORD_IO(StepMarkParam, stepMarkParamKeys)

} // namespace param
