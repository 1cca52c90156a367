#pragma once

#include "laser/galvo/Ez3Commands.h"
#include "laser/galvo/JczCommandList.h"

#include <QByteArray>
#include <QMutex>

#include <array>
#include <atomic>
#include <deque>
#include <optional>

// The list values the EZCad 3 board already holds, so they are not sent again.
enum class Ez3Cache : int {
    JumpSpeed, // scaled by the speed factor
    MarkSpeed,
    LaserOnDelay,
    LaserOffDelay,
    JumpDistanceLimit,
    MinJumpDelay,
    MaxJumpDelay,
    EndDelay,
    PolygonDelay,
    Power,
    QPeriod,
    KeyX,
    KeyY,
    Count
};

// A float as two 16-bit list parameters, low word first.
struct Ez3FloatWords {
    int low;
    int high;
};
Ez3FloatWords ez3FloatWords(float value);

// The EZCad 3 list being built and the queue of finished lists, with the
// caches the list commands are filtered through. Producers (the job output,
// the frame and the red-light loop) add commands on their thread; the worker
// takes finished lists or resets the state. The buffer, the queue and the
// caches are guarded by the list mutex.
// Coordinates are board micrometres from the field centre; the board takes
// them as float millimetres.
class Ez3CommandList
{
public:
    // Lists are not queued while `request` holds Stop: what was built is dropped.
    explicit Ez3CommandList(const std::atomic<Ez3Request>& request);

    static constexpr int unsetCache = 0x7F7F7F7F;

    // The field (mm) that clamps coordinates, the speed factor of the cached
    // speeds and the commands after which a list is closed.
    void setField(float fieldSizeMm, float speedFactor);
    void setListSize(int commands);

    void AddCommand(Ez3ListOp op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void QueueList(bool last);
    // Pads the list with zero records to 3072 bytes and queues it.
    void FlushList(bool last);
    void ResetListState();

    void AddDelay(int microseconds);
    void SetJumpSpeed(float mmPerSecond);
    void SetMarkSpeed(float mmPerSecond);
    void SetLaserDelays(int laserOff, int laserOn);
    void SetJumpDelays(int minimum, int maximum, float distanceLimit, int endDelay, int polygonDelay);
    // The power word round(percent x 2.55), when the board does not hold it.
    void SetPower(float percent);
    // The Q-switch period of a frequency in Hz, when the board does not hold it.
    void SetQPeriod(double frequencyHz);
    void AddXY(Ez3ListOp op, float xUm, float yUm, bool force);
    void AddJump(float xUm, float yUm) { AddXY(Ez3ListOp::JumpTo, xUm, yUm, false); }
    void AddListPrologue();

    int queuedCount() const;
    std::optional<JczPendingList> takeOldest();
    int bufferedBytes() const;
    int commandsSinceFlush() const { return sinceFlush.load(); }
    int cache(Ez3Cache which) const;

    std::atomic<int> listsSent{0};

private:
    void queueLocked(bool last);
    // Stores the value; true when it differed from the cache.
    bool take(Ez3Cache which, int value);

    const std::atomic<Ez3Request>& request;
    mutable QMutex mutex;
    QByteArray buffer;
    std::deque<JczPendingList> queue;
    std::atomic<int> sinceFlush{0};
    std::array<int, size_t(Ez3Cache::Count)> caches{};
    float fieldSize = 100.0f;
    float speedFactor = 1.0f;
    int listSize = 1000;
};
