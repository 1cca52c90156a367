#include "param/records/GalvoEquiScale.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& equiScaleKeys(Pass& pass, Self& self)
{
    return pass.field("bEquiScaleCor", self.bEquiScaleCor)
        .field("equiCorNum", self.equiCorNum)
        .field("setValX", self.setValX)
        .field("actualValX", self.actualValX)
        .field("setValY", self.setValY)
        .field("actualValY", self.actualValY)
        .field("fsrX", self.fsrX)
        .field("fsrY", self.fsrY);
}

} // namespace

PARAM_RECORD_IO(GalvoEquiScale, equiScaleKeys)

} // namespace param
