#pragma once

#include "laser/galvo/JczCommands.h"

#include <QByteArray>
#include <QMutex>

#include <array>
#include <atomic>
#include <deque>
#include <optional>

// Appends one 12-byte command record: the opcode and five parameters, each
// the low 16 bits of the value as a little-endian word (a negative value as
// its two's complement). The JCZ and EZCad 3 boards share the layout.
void appendCommandRecord(QByteArray& bytes, quint16 opcode, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0,
                         int p5 = 0);

// A galvo coordinate (units from the field centre) as the board takes it:
// rounded, clamped to +-32767 and offset by 0x8000.
int jczBoardCoordinate(float galvoUnits);

// A finished list waiting for the worker.
struct JczPendingList {
    QByteArray bytes;
    bool last = false; // the job's last list
};

// The last values sent of the cached list parameters.
enum class JczCache : int {
    FrequencyCode,
    Period, // pulse period in ns
    LaserOnDelay,
    LaserOffDelay,
    JumpSpeed,
    MarkSpeed,
    FiberPower,
    PulseOnTime,
    LastX,
    LastY,
    PolygonDelay,
    JumpDelay,
    Count
};

// What the power command depends on: the source and its UV pulse range.
struct JczPowerRule {
    int laserType = 1;
    int uvMinPulse = 1;
    int uvMaxPulse = 20;
};

// The list being built and the queue of finished lists, with the positions
// and caches the list commands are built from. Producers (the job output, the
// frame and the red-light loop) add commands; the worker takes finished lists.
// Every operation takes the list mutex.
class JczCommandList
{
public:
    // Lists are not queued while `request` holds Stop.
    explicit JczCommandList(const std::atomic<JczRequest>& request);

    static constexpr int unsetCache = 0x7F7F7F7F;

    void addCommand(JczListOp op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void queueList(bool last);
    // Pads the list with end records to 3072 bytes (a whole list of them when
    // it is empty) and queues it as the job's last.
    void endJob();
    void resetListState();

    void addDelay(int microseconds);
    void addMarkTo(float x, float y);
    void addJumpTo(float x, float y, bool withDelay);
    void addPower(float value, bool force);
    // Appends the command with p1 = value when the value differs from the cache.
    void addCached(JczCache cache, JczListOp op, int value);
    // Laser-on and laser-off delays: magnitude and a sign flag.
    void addLaserDelay(JczCache cache, JczListOp op, int microseconds);
    // Stores the value; true when it differed.
    bool takeCache(JczCache cache, int value);
    int cache(JczCache cache) const;

    void setJumpDelays(int minimum, int maximum, float distanceLimit);
    void setPowerRule(const JczPowerRule& rule);
    // The last and previous positions (galvo units).
    void setPosition(float x, float y);
    float lastX() const;
    float lastY() const;

    int queuedCount() const;
    std::optional<JczPendingList> takeOldest();
    int bufferedBytes() const;

    std::atomic<int> listsSent{0};

private:
    void append(JczListOp op, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0);
    void queueLocked(bool last);
    int jumpDelayFor(float length) const;
    int& slot(JczCache cache) { return caches[size_t(cache)]; }

    const std::atomic<JczRequest>& request;
    mutable QMutex mutex;
    QByteArray buffer;
    std::deque<JczPendingList> queue;
    float last[2] = {0.0f, 0.0f};
    float previous[2] = {0.0f, 0.0f};
    float lastAngle = 0.0f;
    std::array<int, size_t(JczCache::Count)> caches{};
    int minJumpDelay = 200;
    int maxJumpDelay = 400;
    float jumpDistanceLimit = 10.0f;
    JczPowerRule power;
};
