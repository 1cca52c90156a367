#include "param/ext/AxRotTextCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axRotTextCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("mainDir", self.mainDir)
        .field("diameter", self.diameter)
        .field("bPathHeadOn", self.bPathHeadOn)
        .field("bToZero", self.bToZero)
        .field("bRedMarkToZero", self.bRedMarkToZero)
        .field("blockGapCompensate", self.blockGapCompensate);
}

} // namespace

PARAM_RECORD_IO(AxRotTextCtrlData, axRotTextCtrlDataKeys)

} // namespace param
