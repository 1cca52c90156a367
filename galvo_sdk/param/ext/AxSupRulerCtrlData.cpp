#include "param/ext/AxSupRulerCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axSupRulerCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("rType", self.rType)
        .field("axisId", self.axisId)
        .field("mainDir", self.mainDir)
        .field("tickCount", self.tickCount)
        .field("minSpace", self.minSpace)
        .field("diameter", self.diameter)
        .field("bToZero", self.bToZero)
        .field("bRedMarkToZero", self.bRedMarkToZero);
}

} // namespace

PARAM_RECORD_IO(AxSupRulerCtrlData, axSupRulerCtrlDataKeys)

} // namespace param
