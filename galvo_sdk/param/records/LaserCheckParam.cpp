#include "param/records/LaserCheckParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& laserCheckKeys(Pass& pass, Self& self)
{
    return pass.field("bEnable", self.bEnable).field("pinState", self.pinState);
}

} // namespace

PARAM_RECORD_IO(LaserCheckParam, laserCheckKeys)

} // namespace param
