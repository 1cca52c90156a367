#include "param/records/MarkParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& markParamKeys(Pass& pass, Self& self)
{
    return pass.field("markLineMaxLen", self.markLineMaxLen)
        .field("afterMarkPosMode", self.afterMarkPosMode)
        .field("afterMarkPos", self.afterMarkPos)
        .field("jumpNoCloseLaserDist", self.jumpNoCloseLaserDist)
        .field("heartTime", self.heartTime)
        .field("watchDogEnable", self.watchDogEnable)
        .field("watchDogTimes", self.watchDogTimes);
}

} // namespace

PARAM_RECORD_IO(MarkParam, markParamKeys)

} // namespace param
