#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriObject.h"

#include <array>
#include <cstdint>

namespace param {

// How far after a trigger marking starts, or how far apart triggers come.
enum class FlyTriggerMode : int32_t {
    None = 0,
    ByDistance = 1,  // the drivers take any other nonzero value so too
    ByTime = 2,
};

// Marking on the fly: parts pass under the head on a line whose travel an encoder measures,
// each started by a trigger input. The encoder and trigger settings go to the card; the buffer,
// sort, start and pipeline settings, triggerType and flyRtoL are only stored.
struct FlyParam {
    int32_t bufferCount = 1;
    int32_t sortMode = 0;
    int32_t startPosMode = 0;
    PointF2d startMarkPoint;
    int32_t triggerType = 0;
    bool continuousSignal = false;
    float continuousDelayDistance = 0;  // mm
    FlyTriggerMode triggerDelayMode = FlyTriggerMode::None;
    float triggerDelayDistance = 0;  // mm
    float triggerDelayTime = 0;      // ms
    FlyTriggerMode triggerIntervalMode = FlyTriggerMode::None;
    float triggerIntervalDistance = 0;  // mm
    float triggerIntervalTime = 0;      // ms
    bool flyRtoL = false;               // the line runs from right to left
    int32_t flowLineType = 2;
    std::array<bool, 2> encodeRevert{false, false};       // per encoder: count the other way
    std::array<bool, 2> encodeNoDirection{false, false};  // per encoder: direction ignored
    std::array<float, 2> encodePusleLen{15.0f, 15.0f};    // per encoder: travel per pulse, µm
    int32_t flyEncoderID = 0;                             // 0 or 1; the drivers read others as 0
    float flowFixSpeed = 10.0f;                           // mm/s
    int32_t pipeMode = 0;
    float pipeDistance = 100.0f;
    float pipeMaxDistance = 0;
    uint32_t pipeTime = 100;
    uint16_t pipeMarkCount = 0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
