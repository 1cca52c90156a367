#include "param/records/FlyParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

// "pipeMaxDistance" comes last, after "pipeMarkCount", though the field stands before pipeTime.
template <typename Pass, typename Self>
Pass& flyParamKeys(Pass& pass, Self& self)
{
    return pass.field("bufferCount", self.bufferCount)
        .field("sortMode", self.sortMode)
        .field("startPosMode", self.startPosMode)
        .field("startMarkPoint", self.startMarkPoint)
        .field("triggerType", self.triggerType)
        .field("continuousSignal", self.continuousSignal)
        .field("continuousDelayDistance", self.continuousDelayDistance)
        .field("triggerDelayMode", self.triggerDelayMode)
        .field("triggerDelayDistance", self.triggerDelayDistance)
        .field("triggerDelayTime", self.triggerDelayTime)
        .field("triggerIntervalMode", self.triggerIntervalMode)
        .field("triggerIntervalDistance", self.triggerIntervalDistance)
        .field("triggerIntervalTime", self.triggerIntervalTime)
        .field("flyRtoL", self.flyRtoL)
        .field("flowLineType", self.flowLineType)
        .field("encodeRevert", self.encodeRevert)
        .field("encodeNoDirection", self.encodeNoDirection)
        .field("encodePusleLen", self.encodePusleLen)
        .field("flyEncoderID", self.flyEncoderID)
        .field("flowFixSpeed", self.flowFixSpeed)
        .field("pipeMode", self.pipeMode)
        .field("pipeDistance", self.pipeDistance)
        .field("pipeTime", self.pipeTime)
        .field("pipeMarkCount", self.pipeMarkCount)
        .field("pipeMaxDistance", self.pipeMaxDistance);
}

} // namespace

PARAM_RECORD_IO(FlyParam, flyParamKeys)

} // namespace param
