#include "param/ext/AxRingCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axRingCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("mainDir", self.mainDir)
        .field("diameter", self.diameter)
        .field("bPathHeadOn", self.bPathHeadOn)
        .field("bToZero", self.bToZero)
        .field("bRedMarkToZero", self.bRedMarkToZero);
}

} // namespace

PARAM_RECORD_IO(AxRingCtrlData, axRingCtrlDataKeys)

} // namespace param
