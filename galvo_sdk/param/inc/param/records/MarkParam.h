#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// How a card marks: the longest marked piece, where the head goes afterwards, the jump below
// which the laser stays on, and the heartbeat and watchdog settings the card keeps.
struct MarkParam {
    float markLineMaxLen = 2.0F;  // mm; longer marked lines are cut into equal pieces
    int32_t afterMarkPosMode = 0;
    PointF2d afterMarkPos{0, 0};
    float jumpNoCloseLaserDist = 0.02F;  // mm
    int32_t heartTime = 100;
    bool watchDogEnable = false;
    uint16_t watchDogTimes = 1000;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
