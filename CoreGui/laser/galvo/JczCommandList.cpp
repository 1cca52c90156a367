#include "laser/galvo/JczCommandList.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxCoordinate = 32767;
constexpr int kMaxDelayUnits = 65000; // one Delay record, in 10 µs
constexpr float kDegreesPerRadian = 57.29578f;

void appendWord(QByteArray& bytes, int value)
{
    const auto word = quint16(value & 0xFFFF);
    bytes.append(char(word & 0xFF));
    bytes.append(char(word >> 8));
}

float roundedClamped(float value)
{
    return std::clamp(std::round(value), float(-kMaxCoordinate), float(kMaxCoordinate));
}

float segmentLength(float dx, float dy)
{
    if (dy == 0.0f)
        return std::fabs(dx);
    if (dx == 0.0f)
        return std::fabs(dy);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void appendCommandRecord(QByteArray& bytes, quint16 opcode, int p1, int p2, int p3, int p4, int p5)
{
    appendWord(bytes, opcode);
    for (int p : {p1, p2, p3, p4, p5})
        appendWord(bytes, p);
}

int jczBoardCoordinate(float galvoUnits)
{
    return int(roundedClamped(galvoUnits)) + jczBoardCentre;
}

JczCommandList::JczCommandList(const std::atomic<JczRequest>& stopGate) : request(stopGate)
{
    resetListState();
}

void JczCommandList::append(JczListOp op, int p1, int p2, int p3, int p4, int p5)
{
    appendCommandRecord(buffer, quint16(op), p1, p2, p3, p4, p5);
    if (buffer.size() == jczListSize)
        queueLocked(false);
}

void JczCommandList::addCommand(JczListOp op, int p1, int p2, int p3, int p4, int p5)
{
    QMutexLocker lock(&mutex);
    append(op, p1, p2, p3, p4, p5);
}

void JczCommandList::queueLocked(bool lastList)
{
    if (request.load() == JczRequest::Stop) {
        buffer.clear(); // the job is being stopped: its lists are dropped
        return;
    }
    queue.push_back({buffer, lastList});
    buffer.clear();
    buffer.reserve(jczListSize);
}

void JczCommandList::queueList(bool lastList)
{
    QMutexLocker lock(&mutex);
    queueLocked(lastList);
}

void JczCommandList::endJob()
{
    QMutexLocker lock(&mutex);
    do
        appendCommandRecord(buffer, quint16(JczListOp::EndOfList));
    while (buffer.size() < jczListSize);
    queueLocked(true);
}

void JczCommandList::resetListState()
{
    QMutexLocker lock(&mutex);
    queue.clear();
    buffer.clear();
    buffer.reserve(jczListSize);
    last[0] = last[1] = previous[0] = previous[1] = 0.0f;
    lastAngle = 0.0f;
    listsSent.store(0);
    caches.fill(unsetCache);
}

void JczCommandList::addDelay(int microseconds)
{
    int units = microseconds / 10;
    QMutexLocker lock(&mutex);
    while (units > 0) {
        const int chunk = std::min(units, kMaxDelayUnits);
        append(JczListOp::Delay, chunk);
        units -= chunk;
    }
}

void JczCommandList::addMarkTo(float xIn, float yIn)
{
    const float x = roundedClamped(xIn);
    const float y = roundedClamped(yIn);
    QMutexLocker lock(&mutex);
    const float dx = last[0] - x;
    const float dy = last[1] - y;
    const int length = int(segmentLength(dx, dy));
    const int lengthParam = length >= 0x10000 ? 0xFFFF : length;
    float direction = 0.0f;
    float corner = 0.0f;
    if (length > 0) {
        direction = std::atan2(dy, dx) * kDegreesPerRadian;
        const bool turned = previous[0] != last[0] || previous[1] != last[1];
        if (turned)
            corner = std::min(std::fabs(direction - lastAngle), 90.0f);
    }
    const int angleParam = std::min(int(corner * 32768.0f / 90.0f), 0x8000);
    const int bx = int(x) + jczBoardCentre;
    const int by = int(y) + jczBoardCentre;
    append(JczListOp::MarkTo, bx, by, angleParam, lengthParam);
    lastAngle = direction;
    slot(JczCache::LastX) = bx;
    slot(JczCache::LastY) = by;
    previous[0] = last[0];
    previous[1] = last[1];
    last[0] = x;
    last[1] = y;
}

// Short jumps settle sooner: the delay grows from the minimum to the maximum
// with the jump's length over the limit; the maximum from the limit on.
int JczCommandList::jumpDelayFor(float length) const
{
    if (jumpDistanceLimit <= 0.0f || length >= jumpDistanceLimit)
        return maxJumpDelay;
    return int(std::lround(minJumpDelay + (maxJumpDelay - minJumpDelay) * (length / jumpDistanceLimit)));
}

void JczCommandList::addJumpTo(float xIn, float yIn, bool withDelay)
{
    const float x = roundedClamped(xIn);
    const float y = roundedClamped(yIn);
    const int bx = int(x) + jczBoardCentre;
    const int by = int(y) + jczBoardCentre;
    QMutexLocker lock(&mutex);
    if (bx == slot(JczCache::LastX) && by == slot(JczCache::LastY))
        return;
    const float length = segmentLength(last[0] - x, last[1] - y);
    if (withDelay) {
        const int units = jumpDelayFor(length) / 10;
        if (units != slot(JczCache::JumpDelay)) {
            slot(JczCache::JumpDelay) = units;
            append(JczListOp::JumpDelay, units);
        }
    }
    append(JczListOp::JumpTo, bx, by, 0, std::min(int(length), 0xFFFF));
    last[0] = previous[0] = x;
    last[1] = previous[1] = y;
    slot(JczCache::LastX) = bx;
    slot(JczCache::LastY) = by;
    lastAngle = 0.0f;
}

void JczCommandList::addPower(float value, bool force)
{
    QMutexLocker lock(&mutex);
    const float period = float(slot(JczCache::Period));
    auto send = [&](JczCache cache, JczListOp op, int param) {
        if (force || slot(cache) != param) {
            slot(cache) = param;
            append(op, param);
        }
    };
    switch (power.laserType) {
    case 0:
        send(JczCache::PulseOnTime, JczListOp::PulseOnTime,
             int(std::min(std::lround(period * value / 100.0f / 50.0f), 0xFFFFL)));
        break;
    case 1:
    case 3:
        send(JczCache::FiberPower, JczListOp::FiberPower, int(std::lround(value * 40.95f)));
        break;
    case 2: {
        float width = std::clamp(value, float(power.uvMinPulse), float(std::max(power.uvMinPulse, power.uvMaxPulse)));
        width = std::min(width, period / 1000.0f);
        send(JczCache::PulseOnTime, JczListOp::PulseOnTime, int(std::clamp(std::lround(width * 20.0f), 1L, 0xFFFFL)));
        break;
    }
    default:
        break;
    }
}

void JczCommandList::addCached(JczCache cache, JczListOp op, int value)
{
    QMutexLocker lock(&mutex);
    if (slot(cache) == value)
        return;
    slot(cache) = value;
    append(op, value);
}

void JczCommandList::addLaserDelay(JczCache cache, JczListOp op, int microseconds)
{
    QMutexLocker lock(&mutex);
    if (slot(cache) == microseconds)
        return;
    slot(cache) = microseconds;
    append(op, std::min(std::abs(microseconds), 0x7FFF), microseconds < 0 ? 0x8000 : 0);
}

bool JczCommandList::takeCache(JczCache cache, int value)
{
    QMutexLocker lock(&mutex);
    if (slot(cache) == value)
        return false;
    slot(cache) = value;
    return true;
}

int JczCommandList::cache(JczCache which) const
{
    QMutexLocker lock(&mutex);
    return caches[size_t(which)];
}

void JczCommandList::setJumpDelays(int minimum, int maximum, float distanceLimit)
{
    QMutexLocker lock(&mutex);
    minJumpDelay = minimum;
    maxJumpDelay = maximum;
    jumpDistanceLimit = distanceLimit;
}

void JczCommandList::setPowerRule(const JczPowerRule& rule)
{
    QMutexLocker lock(&mutex);
    power = rule;
}

void JczCommandList::setPosition(float x, float y)
{
    QMutexLocker lock(&mutex);
    last[0] = previous[0] = x;
    last[1] = previous[1] = y;
}

float JczCommandList::lastX() const
{
    QMutexLocker lock(&mutex);
    return last[0];
}

float JczCommandList::lastY() const
{
    QMutexLocker lock(&mutex);
    return last[1];
}

int JczCommandList::queuedCount() const
{
    QMutexLocker lock(&mutex);
    return int(queue.size());
}

std::optional<JczPendingList> JczCommandList::takeOldest()
{
    QMutexLocker lock(&mutex);
    if (queue.empty())
        return std::nullopt;
    JczPendingList oldest = std::move(queue.front());
    queue.pop_front();
    return oldest;
}

int JczCommandList::bufferedBytes() const
{
    QMutexLocker lock(&mutex);
    return int(buffer.size());
}
