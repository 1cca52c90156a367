#include "CardMarker.h"

#include "OrvLog.h"
#include "executor/calib/CalibFunc.h"
#include "param/ext/MRPara.h"
#include "param/path/WobblePathProc.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>

// The marker's moves: every logical target is mapped to the head's device units, every move
// carries a 16-bit time, and marks are subdivided to the board's move length.
namespace orv {

namespace {

constexpr double kMaxTime = 65535.0;
constexpr float kMinSpeed = 0.1F;
constexpr float kSamePoint = 0.0001F;
constexpr float kStepTimeSeconds = 0.065535F;  // the longest move time

float distanceOf(float x0, float y0, float x1, float y1)
{
    return utils::_impl::distance(x1 - x0, y1 - y0);
}

uint16_t moveTime(double distance, float speed)
{
    return uint16_t(std::clamp(std::trunc(distance * 1000000.0 / double(speed)), 1.0, kMaxTime));
}

// A delay as the board's 16 bits take it; nothing outside them is meant.
uint16_t boardDelay(double delay)
{
    return uint16_t(std::clamp(delay, 0.0, kMaxTime));
}

} // namespace

CardMarker::PointI CardMarker::deviceOf(PointF point) const
{
    PointI device{0, 0};
    const auto* mr = dynamic_cast<const param::MRPara*>(m_markCtrlData.mrPara.get());
    executor::CalibFunc::LP2DPEX(m_markCtrlData.markType, point, device, m_lmcParam.galvoParam, m_lmcParam.redParam,
                                 m_markCtrlData.bRedLightMark, mr);
    return device;
}

uint16_t CardMarker::jumpTime(float distance)
{
    const float speed = currentPen().jumpSpeed > 0 ? currentPen().jumpSpeed : kMinSpeed;
    return moveTime(double(distance), speed);
}

// In proportion to the length below the pen's jump length limit. A limit of 0 or below gives
// the shortest delay to a jump of no length and the longest to any other, instead of 0 / 0.
uint16_t CardMarker::jumpDelay(float distance)
{
    const param::PenParam& pen = currentPen();
    const double d = double(distance);
    const double shortest = pen.jumpMinDelay, longest = pen.jumpMaxDelay;
    double delay = longest;
    if (pen.jumpMaxDist > 0 && double(pen.jumpMaxDist) >= d)
        delay = std::trunc(shortest + (longest - shortest) * d / double(pen.jumpMaxDist));
    else if (pen.jumpMaxDist <= 0 && d <= 0)
        delay = shortest;
    return boardDelay(delay);
}

SdkError CardMarker::jumpTo(PointF target)
{
    if (!m_executor)
        return SdkError::NotInitialised;
    const float d = distanceOf(m_curPos.x, m_curPos.y, target.x, target.y);
    jumpTo(target, jumpTime(d), jumpDelay(d));
    return SdkError::Success;
}

void CardMarker::jumpTo(PointF target, uint16_t time, uint16_t delay)
{
    const PointI device = deviceOf(target);
    m_executor->sendMoveToAbs(device, time, delay);
    m_curPos = target;
    m_curDevPos = device;
}

float CardMarker::pathSpeed()
{
    const param::PenParam& pen = currentPen();
    const float speed = m_markCtrlData.bRedLightMark ? pen.jumpSpeed : pen.runSpeed;
    return speed > 0 ? speed : kMinSpeed;
}

SdkError CardMarker::lineTo(PointF target, uint16_t delay)
{
    if (!m_executor)
        return SdkError::NotInitialised;
    const float d = distanceOf(m_curPos.x, m_curPos.y, target.x, target.y);
    const PointI device = deviceOf(target);
    m_executor->sendLineToAbs(device, moveTime(double(d), pathSpeed()), delay);
    m_curPos = target;
    m_curDevPos = device;
    return SdkError::Success;
}

// A bound of 0 or below (the pen's step length, the head's longest mark) is not applied: it
// would divide by zero and never end; the speed's bound always is.
std::vector<param::MPointF2d> CardMarker::subdivide(const std::vector<param::MPointF2d>& path)
{
    std::vector<param::MPointF2d> out;
    if (path.empty())
        return out;
    float step = pathSpeed() * kStepTimeSeconds;
    const param::PenParam& pen = currentPen();
    if (pen.stepMark.bEnable && pen.stepMark.stepLen > 0)
        step = std::min(step, pen.stepMark.stepLen);
    if (m_lmcParam.markParam.markLineMaxLen > 0)
        step = std::min(step, m_lmcParam.markParam.markLineMaxLen);
    out.push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        const param::MPointF2d q = out.back();
        const param::MPointF2d& p = path[i];
        const float d = distanceOf(q.x, q.y, p.x, p.y);
        if (d < kSamePoint)
            continue;
        const auto pieces = uint64_t(std::ceil(d / step));
        for (uint64_t k = 1; k < pieces; ++k) {
            const float f = float(k) / float(pieces);
            out.push_back({q.x + (p.x - q.x) * f, q.y + (p.y - q.y) * f, 0});
        }
        out.push_back({p.x, p.y, 0});
    }
    return out;
}

void CardMarker::markAlong(std::vector<param::MPointF2d> path)
{
    if (path.empty())
        return;
    jumpTo({path[0].x, path[0].y});
    m_executedBytes += m_h;
    const param::PenParam& pen = currentPen();
    for (size_t i = 1; i < path.size(); ++i) {
        double delay = pen.cornerDelay;
        if (i == path.size() - 1) {
            delay = pen.shutDelay;
        } else if (pen.bChangeCornerDelay) {
            const float a = utils::_impl::radianOf3Point(m_curPos.x, m_curPos.y, path[i].x, path[i].y, path[i + 1].x,
                                                         path[i + 1].y);
            delay = std::trunc((1.0 - std::cos(M_PI - double(a))) * pen.cornerDelay + 0.5);
        }
        lineTo({path[i].x, path[i].y}, boardDelay(delay));
        m_executedBytes += m_h;
    }
}

void CardMarker::jumpAlong(std::vector<param::MPointF2d> path)
{
    if (path.empty())
        return;
    const PointF first{path[0].x, path[0].y};
    if (std::fabs(m_curPos.x - first.x) >= kSamePoint || std::fabs(m_curPos.y - first.y) >= kSamePoint) {
        jumpTo(first);
        m_executedBytes += m_h;
    }
    if (path.size() < 2)
        return;
    const param::MPointF2d& last = path.back();
    const float d = distanceOf(m_curPos.x, m_curPos.y, last.x, last.y);
    const auto time = uint16_t(jumpTime(d) / (path.size() - 1));
    for (size_t k = 1; k < path.size(); ++k) {
        const uint16_t delay = k == path.size() - 1 ? boardDelay(currentPen().shutDelay) : 0;
        jumpTo({path[k].x, path[k].y}, time, delay);
        m_executedBytes += m_h;
    }
}

void CardMarker::markPending()
{
    const param::PenParam& pen = currentPen();
    if (pen.wobble.bEnable) {
        param::WobblePathProc wobble;
        wobble.setWobblePar(pen.wobble);
        std::vector<param::MPointF2d> wobbled;
        wobble.doWobble(m_pending, wobbled);
        markAlong(subdivide(wobbled));
    } else if (pen.optFocus.bEnable) {
        skyWrite(m_pending);
    } else {
        markAlong(subdivide(m_pending));
    }
    m_pending.clear();
}

void CardMarker::goHome()
{
    if (m_executor->isStopRun())
        m_executor->setStartMark();
    line().write("executeListCore m_goHome...");
    jumpTo(m_homePos);
    m_executor->sendDelayTime(1);
}

SdkError CardMarker::gotoXy(PointF target)
{
    line().printf("gotoXy:%.2f,%.2f", double(target.x), double(target.y));
    std::lock_guard run(m_mutex);
    if (m_executor->isStopRun())
        m_executor->setStartMark();
    {
        std::lock_guard guard(m_paramMutex);
        jumpTo(target);
    }
    m_executor->sendDelayTime(1);
    m_executor->exeCurCmd(true);
    return SdkError::Success;
}

} // namespace orv
