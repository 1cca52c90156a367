#include "param/ext/AxAngleCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& axAngleCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("axisId", self.axisId)
        .field("mainDir", self.mainDir)
        .field("rotType", self.rotType)
        .field("circleCount", self.circleCount)
        .field("angleGap", self.angleGap)
        .field("bToZero", self.bToZero);
}

} // namespace

PARAM_RECORD_IO(AxAngleCtrlData, axAngleCtrlDataKeys)

} // namespace param
