#include "laser/galvo/Ez3CommandList.h"

#include <QMutexLocker>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int kEz3MaxDelayUnits = 65000; // one E3L_Delay, in 10 µs
constexpr int kEz3KeyOffset = 0x8000;

} // namespace

Ez3FloatWords ez3FloatWords(float value)
{
    const auto bits = std::bit_cast<quint32>(value);
    return {int(bits & 0xFFFF), int(bits >> 16)};
}

Ez3CommandList::Ez3CommandList(const std::atomic<Ez3Request>& stopGate) : request(stopGate)
{
    ResetListState();
}

void Ez3CommandList::setField(float fieldSizeMm, float factor)
{
    fieldSize = fieldSizeMm;
    speedFactor = factor;
}

void Ez3CommandList::setListSize(int commands)
{
    listSize = std::max(1, commands);
}

void Ez3CommandList::AddCommand(Ez3ListOp op, int p1, int p2, int p3, int p4, int p5)
{
    {
        QMutexLocker lock(&mutex);
        appendCommandRecord(buffer, quint16(op), p1, p2, p3, p4, p5);
        if (buffer.size() >= ez3ListSize)
            queueLocked(false);
    }
    if (++sinceFlush == listSize)
        FlushList(false);
}

// While a stop is pending the list is dropped, so the buffer never grows
// beyond one transfer.
void Ez3CommandList::queueLocked(bool last)
{
    if (request.load() != Ez3Request::Stop)
        queue.push_back({buffer, last});
    buffer.clear();
    buffer.reserve(ez3ListSize);
}

void Ez3CommandList::QueueList(bool last)
{
    QMutexLocker lock(&mutex);
    queueLocked(last);
}

void Ez3CommandList::FlushList(bool last)
{
    {
        QMutexLocker lock(&mutex);
        if (!buffer.isEmpty() || last) {
            if (buffer.size() < ez3ListSize)
                buffer.append(QByteArray(ez3ListSize - int(buffer.size()), '\0'));
            queueLocked(last);
        }
    }
    sinceFlush.store(0);
}

void Ez3CommandList::ResetListState()
{
    {
        QMutexLocker lock(&mutex);
        queue.clear();
        buffer.clear();
        caches.fill(unsetCache);
    }
    sinceFlush.store(0);
    listsSent.store(0);
}

bool Ez3CommandList::take(Ez3Cache which, int value)
{
    QMutexLocker lock(&mutex);
    int& slot = caches[size_t(which)];
    if (slot != unsetCache && slot == value)
        return false;
    slot = value;
    return true;
}

void Ez3CommandList::AddDelay(int microseconds)
{
    for (int n = microseconds / 10; n > 0; n -= kEz3MaxDelayUnits)
        AddCommand(Ez3ListOp::Delay, std::min(n, kEz3MaxDelayUnits));
}

void Ez3CommandList::SetJumpSpeed(float mmPerSecond)
{
    if (!take(Ez3Cache::JumpSpeed, int(std::lround(mmPerSecond * speedFactor))))
        return;
    const Ez3FloatWords v = ez3FloatWords(mmPerSecond);
    AddCommand(Ez3ListOp::SetJumpSpeed, v.low, v.high);
}

void Ez3CommandList::SetMarkSpeed(float mmPerSecond)
{
    if (!take(Ez3Cache::MarkSpeed, int(std::lround(mmPerSecond * speedFactor))))
        return;
    const Ez3FloatWords v = ez3FloatWords(mmPerSecond);
    AddCommand(Ez3ListOp::SetMarkSpeed, v.low, v.high);
}

void Ez3CommandList::SetLaserDelays(int laserOff, int laserOn)
{
    const bool changed = take(Ez3Cache::LaserOnDelay, laserOn) | take(Ez3Cache::LaserOffDelay, laserOff);
    if (!changed)
        return;
    const qint64 on = std::llabs(qint64(laserOn)) * 2;
    const qint64 off = std::llabs(qint64(laserOff)) * 2;
    const int signs = (laserOn >= 0 ? 1 : 0) | (laserOff >= 0 ? 2 : 0);
    AddCommand(Ez3ListOp::SetLaserDelays, int(on & 0xFFFF), int((on >> 16) & 0xFFFF), int(off & 0xFFFF),
               int((off >> 16) & 0xFFFF), signs);
}

void Ez3CommandList::SetJumpDelays(int minimum, int maximum, float distanceLimit, int endDelay, int polygonDelay)
{
    const int limit = int(std::lround(distanceLimit));
    const bool changed = take(Ez3Cache::JumpDistanceLimit, limit) | take(Ez3Cache::MinJumpDelay, minimum)
                       | take(Ez3Cache::MaxJumpDelay, maximum) | take(Ez3Cache::EndDelay, endDelay)
                       | take(Ez3Cache::PolygonDelay, polygonDelay);
    if (changed)
        AddCommand(Ez3ListOp::SetJumpDelays, limit, minimum, maximum, endDelay, polygonDelay);
}

void Ez3CommandList::SetPower(float percent)
{
    const int word = int(std::lround(percent * 2.55f));
    if (take(Ez3Cache::Power, word))
        AddCommand(Ez3ListOp::SetPower, word);
}

void Ez3CommandList::SetQPeriod(double frequencyHz)
{
    const qint64 period = std::llround(20000000.0 / frequencyHz);
    if (!take(Ez3Cache::QPeriod, int(period)))
        return;
    const qint64 half = period >> 1;
    AddCommand(Ez3ListOp::SetQPeriod, int(period & 0xFFFF), int((period >> 16) & 0xFFFF), int(half & 0xFFFF),
               int((half >> 16) & 0xFFFF));
}

void Ez3CommandList::AddXY(Ez3ListOp op, float xUm, float yUm, bool force)
{
    const float limit = fieldSize * 500.0f;
    const float x = std::clamp(std::round(xUm), -limit, limit);
    const float y = std::clamp(std::round(yUm), -limit, limit);
    const int keyX = int(x) + kEz3KeyOffset;
    const int keyY = int(y) + kEz3KeyOffset;
    {
        QMutexLocker lock(&mutex);
        int& cachedX = caches[size_t(Ez3Cache::KeyX)];
        int& cachedY = caches[size_t(Ez3Cache::KeyY)];
        if (!force && cachedX == keyX && cachedY == keyY)
            return;
        cachedX = keyX;
        cachedY = keyY;
    }
    const Ez3FloatWords mmX = ez3FloatWords(x / 1000.0f);
    const Ez3FloatWords mmY = ez3FloatWords(y / 1000.0f);
    AddCommand(op, mmX.low, mmX.high, mmY.low, mmY.high);
}

void Ez3CommandList::AddListPrologue()
{
    AddCommand(Ez3ListOp::Op80D5, 0, 1);
    AddCommand(Ez3ListOp::Op80D6);
}

int Ez3CommandList::queuedCount() const
{
    QMutexLocker lock(&mutex);
    return int(queue.size());
}

std::optional<JczPendingList> Ez3CommandList::takeOldest()
{
    QMutexLocker lock(&mutex);
    if (queue.empty())
        return std::nullopt;
    JczPendingList next = std::move(queue.front());
    queue.pop_front();
    return next;
}

int Ez3CommandList::cache(Ez3Cache which) const
{
    QMutexLocker lock(&mutex);
    return caches[size_t(which)];
}

int Ez3CommandList::bufferedBytes() const
{
    QMutexLocker lock(&mutex);
    return int(buffer.size());
}
