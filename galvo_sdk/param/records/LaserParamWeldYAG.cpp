#include "param/records/LaserParamWeldYAG.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& weldYagParamKeys(Pass& pass, Self& self)
{
    return pass.field("laserEnable", self.laserEnable).field("vWaveSelGpo", self.vWaveSelGpo);
}

} // namespace

PARAM_RECORD_IO(LaserParamWeldYAG, weldYagParamKeys)

} // namespace param
