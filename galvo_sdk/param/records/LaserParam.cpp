#include "param/records/LaserParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& laserParamKeys(Pass& pass, Self& self)
{
    return pass.field("laserType", self.laserType)
        .field("checkPar", self.checkPar)
        .field("co2Par", self.co2Par)
        .field("yagPar", self.yagPar)
        .field("uvPar", self.uvPar)
        .field("fiberPar", self.fiberPar)
        .field("mopaPar", self.mopaPar)
        .field("qcwPar", self.qcwPar)
        .field("weldYagPar", self.weldYagPar);
}

} // namespace

PARAM_RECORD_IO(LaserParam, laserParamKeys)

} // namespace param
