#include "MotionCommands.h"

#include "OrvLog.h"
#include "param/records/AxisSetting.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {

namespace {

constexpr int32_t kLastAxis = 3;
constexpr int32_t kMaxPieces = 1 << 24;  // the estimate of one move stays a count, however far

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

const char* moveFormat(MotionCommands::Move kind)
{
    switch (kind) {
    case MotionCommands::Move::MarkAbs:
        return "markAbs cardNo=%d pos=%.2f,%.2f";
    case MotionCommands::Move::MarkRel:
        return "markRel cardNo=%d pos=%.2f,%.2f";
    case MotionCommands::Move::JumpAbs:
        return "jumpAbs cardNo=%d pos=%.2f,%.2f";
    case MotionCommands::Move::JumpRel:
        break;
    }
    return "jumpRel cardNo=%d pos=%.2f,%.2f";
}

// The pieces a move of this length needs on the board. A longest mark of 0 or below bounds
// nothing: a move of any length then counts one piece.
int32_t piecesOf(float distance, float maxLength)
{
    if (distance <= 0)
        return 0;
    if (!(maxLength > 0))
        return 1;
    return int32_t(std::min(std::ceil(double(distance) / double(maxLength)), double(kMaxPieces)));
}

} // namespace

SdkError MotionCommands::move(OrvMark& reg, uint32_t card, Move kind, float x, float y)
{
    line().printf(moveFormat(kind), int(card), double(x), double(y));
    if (!reg.known(card))
        return SdkError::OutOfRange;
    if (!finite(x, y))
        return SdkError::InvalidArgument;
    const std::shared_ptr<CardMarker> held = reg.marker(card);
    CommandList* list = held ? held->openList() : nullptr;
    if (!list)
        return SdkError::NotOpen;
    if (!held->hasDriver())
        return SdkError::NotInitialised;
    const bool relative = kind == Move::MarkRel || kind == Move::JumpRel;
    double* last = reg.m_lastPos;
    const float d = relative ? utils::_impl::distance(x, y)
                             : utils::_impl::distance(float(last[0]) - x, float(last[1]) - y);
    float maxLength = 0;
    held->changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
        maxLength = lmc.markParam.markLineMaxLen;
    });
    list->inputPointer += piecesOf(d, maxLength) * held->unit();
    if (relative) {
        last[0] += double(x);
        last[1] += double(y);
    } else {
        last[0] = double(x);
        last[1] = double(y);
    }
    const bool mark = kind == Move::MarkAbs || kind == Move::MarkRel;
    return held->append(ListEntry::point(mark ? EntryKind::Mark : EntryKind::Jump, last[0], last[1]), 0);
}

SdkError MotionCommands::setSpeedList(OrvMark& reg, uint32_t card, bool jump, double speed)
{
    if (!reg.known(card))
        return SdkError::OutOfRange;
    if (jump)
        line().printf("setJumpSpeedList cardNo=%d speed=%.1f", int(card), speed);
    return reg.append(card, ListEntry::of(jump ? EntryKind::JumpSpeed : EntryKind::MarkSpeed).put(0, float(speed)), 0);
}

SdkError MotionCommands::setSpeedCtrl(OrvMark& reg, uint32_t card, bool jump, double speed)
{
    if (!reg.known(card))
        return SdkError::OutOfRange;
    if (jump)
        line().printf("setJumpSpeed cardNo=%d speed=%.1f", int(card), speed);
    return reg.onDriver(card, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam&, param::PenParam& pen, param::MarkCtrlData&) {
            (jump ? pen.jumpSpeed : pen.runSpeed) = float(speed);
        });
        return SdkError::Success;
    });
}

SdkError MotionCommands::setLaserDelays(OrvMark& reg, uint32_t card, int32_t on, int32_t off)
{
    if (!reg.known(card))
        return SdkError::OutOfRange;
    line().printf("setLaserDelays cardNo=%d laserOnDelay=%d laserOffDelay=%d ", int(card), int(on), int(off));
    return reg.append(card, ListEntry::of(EntryKind::LaserDelays).put(0, on).put(4, off), 1);
}

SdkError MotionCommands::setScannerDelays(OrvMark& reg, uint32_t card, int32_t mark, int32_t polygon)
{
    if (!reg.known(card))
        return SdkError::OutOfRange;
    line().printf("setScannerDelays cardNo=%d  mark=%d  polygon=%d", int(card), int(mark), int(polygon));
    return reg.append(card, ListEntry::of(EntryKind::ScannerDelays).put(0, mark).put(4, polygon), 0);
}

SdkError MotionCommands::setDelayMode(OrvMark& reg, uint32_t card, uint8_t varPoly, uint32_t minDelay,
                                      uint32_t maxDelay, double limit)
{
    if (!reg.known(card))
        return SdkError::OutOfRange;
    line().printf("setDelayMode cardNo=%d  varPoly=%d  minJumpDelay=%d  maxJumpDelay=%d  jumpLengthLimit=%.1f", int(card),
                  int(varPoly), int(minDelay), int(maxDelay), limit);
    return reg.onDriver(card, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam&, param::PenParam& pen, param::MarkCtrlData&) {
            pen.bChangeCornerDelay = varPoly != 0;
            pen.jumpMinDelay = int32_t(minDelay);
            pen.jumpMaxDelay = int32_t(maxDelay);
            pen.jumpMaxDist = float(limit);
        });
        return SdkError::Success;
    });
}

SdkError MotionCommands::setOffset(OrvMark& reg, uint32_t card, int32_t target, double x, double y, bool list)
{
    const param::PointF2d value{float(x), float(y)};
    if (list) {
        if (!reg.known(card))
            return SdkError::OutOfRange;
        const EntryKind kind = target == kAimingBeam ? EntryKind::AimingOffset : EntryKind::HeadOffset;
        return reg.append(card, ListEntry::point(kind, double(value.x), double(value.y)), 0);
    }
    return reg.onDriver(card, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
            (target == kAimingBeam ? lmc.redParam.offset : lmc.galvoParam.offset) = value;
        });
        return SdkError::Success;
    });
}

SdkError MotionCommands::setScale(OrvMark& reg, uint32_t card, int32_t target, double x, double y, bool list)
{
    if (list) {
        if (!reg.known(card))
            return SdkError::OutOfRange;
        if (target == kAimingBeam)
            return reg.append(card, ListEntry::point(EntryKind::AimingScale, double(float(x)), double(float(y))), 0);
        return reg.append(card, ListEntry::point(EntryKind::HeadScale, double(float(x)), double(float(y))), 0);
    }
    return reg.onDriver(card, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
            if (target == kAimingBeam) {
                lmc.redParam.scale = {float(x), float(y)};
            } else {
                lmc.galvoParam.boxCorPar.scaleX = x;
                lmc.galvoParam.boxCorPar.scaleY = y;
            }
        });
        return SdkError::Success;
    });
}

SdkError MotionCommands::setAngle(OrvMark& reg, uint32_t card, int32_t target, double angle, bool list)
{
    if (list) {
        if (!reg.known(card))
            return SdkError::OutOfRange;
        if (target == kAimingBeam)
            return SdkError::InvalidArgument;
        return reg.append(card, ListEntry::of(EntryKind::HeadAngle).put(0, float(angle)), 0);
    }
    return reg.onDriver(card, [&](CardMarker& m) {
        if (target == kAimingBeam)
            return SdkError::InvalidArgument;
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
            lmc.galvoParam.rotateAngle = float(angle);
        });
        return SdkError::Success;
    });
}

SdkError MotionCommands::homePosition(OrvMark& reg, uint32_t card, double x, double y)
{
    line().printf("homePosition cardNo=%d X=%.2f, Y=%.2f", int(card), x, y);
    if (!reg.known(card))
        return SdkError::OutOfRange;
    if (!finite(float(x), float(y)))
        return SdkError::InvalidArgument;
    if (const std::shared_ptr<CardMarker> held = reg.marker(card))
        held->setHome({float(x), float(y)});
    return SdkError::Success;
}

SdkError MotionCommands::gotoXy(OrvMark& reg, uint32_t card, double x, double y)
{
    return reg.onDriver(card, [&](CardMarker& m) {
        return finite(float(x), float(y)) ? m.gotoXy({float(x), float(y)}) : SdkError::InvalidArgument;
    });
}

SdkError MotionCommands::axisMove(OrvMark& reg, uint32_t card, int32_t axis, double pulses, uint8_t negative,
                                  double speed1, double speed2, uint16_t rampTime, bool toZero, uint8_t zeroOption)
{
    if (axis < 0 || axis > kLastAxis)
        return SdkError::OutOfRange;
    const auto count = std::isfinite(pulses) && std::fabs(pulses) < 9.2e18 ? uint32_t(int64_t(pulses)) : 0U;
    ListEntry entry = ListEntry::of(EntryKind::AxisMove);
    entry.put(0, uint8_t(axis)).put(1, uint8_t(toZero ? 1 : 0)).put(4, count).put(8, zeroOption).put(9, negative);
    entry.put(12, float(speed1)).put(16, float(speed2)).put(20, rampTime);
    const std::shared_ptr<CardMarker> held = reg.marker(card);
    return held ? held->append(entry, 1) : SdkError::NotOpen;
}

SdkError MotionCommands::axisRotMark(OrvMark& reg, uint32_t card, int32_t axis, uint32_t param1, uint8_t flag1,
                                     uint8_t flag2, uint8_t flag3, float x, float y, uint32_t param2, uint16_t param3)
{
    if (axis < 0 || axis > kLastAxis)
        return SdkError::OutOfRange;
    ListEntry entry = ListEntry::of(EntryKind::AxisRotMark);
    entry.put(0, uint8_t(axis)).put(1, flag1).put(2, flag2).put(3, flag3).put(4, param1);
    entry.put(8, x).put(12, y).put(16, param2).put(20, param3);
    const std::shared_ptr<CardMarker> held = reg.marker(card);
    return held ? held->append(entry, 1) : SdkError::NotOpen;
}

SdkError MotionCommands::axisVoltage(OrvMark& reg, uint32_t card, int32_t axis, float v1, float v2, float v3, float v4)
{
    const std::shared_ptr<CardMarker> held = reg.marker(card);
    if (!held || !held->hasDriver())
        return SdkError::NotInitialised;
    return held->driver()->setAxisVoltage(axis, v1, v2, v3, v4) ? SdkError::Success : SdkError::Unspecified;
}

SdkError MotionCommands::axisStatus(OrvMark& reg, uint32_t card, int32_t* status, int32_t* pos0, int32_t* pos1)
{
    const std::shared_ptr<CardMarker> held = reg.marker(card);
    if (!held || !held->hasDriver())
        return SdkError::NotInitialised;
    std::vector<param::AxisSetting> settings(2);
    settings[1].axisId = 1;
    std::vector<executor::AxisState> states;
    if (!held->driver()->getAxisStates(settings, states, true))
        return SdkError::Unspecified;
    const auto flags = [](const executor::AxisState& s) {
        return uint32_t(s.bIdle) | uint32_t(s.bState1Clear) << 1 | uint32_t(s.bState2Clear) << 2 |
               uint32_t(s.bState3Clear) << 3;
    };
    uint32_t word = 0;
    if (!states.empty()) {
        word |= flags(states[0]);
        if (pos0)
            *pos0 = states[0].rawPosition;
    }
    if (states.size() > 1) {
        word |= flags(states[1]) << 8;
        if (pos1)
            *pos1 = states[1].rawPosition;
    }
    if (status)
        *status = int32_t(word);
    return SdkError::Success;
}

} // namespace orv
