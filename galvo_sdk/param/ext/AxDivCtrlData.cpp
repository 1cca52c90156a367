#include "param/ext/AxDivCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axDivCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("mainDir", self.mainDir)
        .field("stepLen", self.stepLen)
        .field("diameter", self.diameter)
        .field("bDivMark", self.bDivMark)
        .field("vDivStep", self.vDivStep)
        .field("bToZero", self.bToZero)
        .field("bRedMarkToZero", self.bRedMarkToZero)
        .field("dislocCompensate", self.dislocCompensate)
        .field("blockGapCompensate", self.blockGapCompensate);
}

} // namespace

PARAM_RECORD_IO(AxDivCtrlData, axDivCtrlDataKeys)

} // namespace param
