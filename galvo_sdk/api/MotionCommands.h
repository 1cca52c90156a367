#pragma once

#include "OrvMark.h"
#include "utils/debug/SdkError.h"

#include <cstdint>

namespace orv {

// The bodies of the motion, speed, delay and transform commands, the axis commands among them.
// Each takes the card it acts on first; list forms append to the card's open list.
class MotionCommands {
public:
    enum class Move { MarkAbs, MarkRel, JumpAbs, JumpRel };
    static constexpr int32_t kAimingBeam = 11;  // the transform target of the aiming beam

    static SdkError move(OrvMark& reg, uint32_t card, Move kind, float x, float y);
    static SdkError setSpeedList(OrvMark& reg, uint32_t card, bool jump, double speed);
    static SdkError setSpeedCtrl(OrvMark& reg, uint32_t card, bool jump, double speed);
    static SdkError setLaserDelays(OrvMark& reg, uint32_t card, int32_t on, int32_t off);
    static SdkError setScannerDelays(OrvMark& reg, uint32_t card, int32_t mark, int32_t polygon);
    static SdkError setDelayMode(OrvMark& reg, uint32_t card, uint8_t varPoly, uint32_t minDelay, uint32_t maxDelay,
                                 double limit);
    static SdkError setOffset(OrvMark& reg, uint32_t card, int32_t target, double x, double y, bool list);
    static SdkError setScale(OrvMark& reg, uint32_t card, int32_t target, double x, double y, bool list);
    static SdkError setAngle(OrvMark& reg, uint32_t card, int32_t target, double angle, bool list);
    static SdkError homePosition(OrvMark& reg, uint32_t card, double x, double y);
    static SdkError gotoXy(OrvMark& reg, uint32_t card, double x, double y);
    static SdkError axisMove(OrvMark& reg, uint32_t card, int32_t axis, double pulses, uint8_t negative, double speed1,
                             double speed2, uint16_t rampTime, bool toZero, uint8_t zeroOption);
    static SdkError axisRotMark(OrvMark& reg, uint32_t card, int32_t axis, uint32_t param1, uint8_t flag1, uint8_t flag2,
                                uint8_t flag3, float x, float y, uint32_t param2, uint16_t param3);
    static SdkError axisVoltage(OrvMark& reg, uint32_t card, int32_t axis, float v1, float v2, float v3, float v4);
    static SdkError axisStatus(OrvMark& reg, uint32_t card, int32_t* status, int32_t* pos0, int32_t* pos1);
};

} // namespace orv
