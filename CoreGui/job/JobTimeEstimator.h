#pragma once

#include "device/MotionSimSettings.h"
#include "geometry/Point2.h"

#include <QList>
#include <QString>

#include <array>
#include <deque>

class CutSetting;
class Protocol;
class PathShape;
struct UserDevice;

// One straight move of the simulated planner.
struct PlannerBlock {
    float entrySq = 0.0f;    // entry speed squared
    float maxEntrySq = 0.0f; // its limit from the corner and both speeds
    float nominalSq = 0.0f;  // requested speed squared
    float accel = 0.0f;
    float length = 0.0f;
    float power = -1.0f; // -1 with the laser off
    Point2 start;
    Point2 end;
    int path = 0;
    int pass = 0;
    int prim = 0;
};

// Predicts how long a job runs by simulating the machine's motion over the
// plan's paths with a look-ahead planner: straight moves with trapezoid speed
// profiles under the axis acceleration limits, corner speeds from a corner
// tolerance. A ring of 64 blocks bounds memory whatever the job size. The job
// preview steps the same simulation to show where the head is.
class JobTimeEstimator
{
public:
    static constexpr int ringSize = 64;

    // The motion model of the device; a galvo with "SwapXYOutput" exchanges
    // the X and Y limits, and a device with a jump speed moves at
    // "Default_JumpSpeed" between cuts.
    void loadSettings(const UserDevice* device);
    // The controller's own rates and accelerations in place of the device
    // record's (the corner model and the factors stay).
    void useControllerMotion(const MotionSimSettings& controller);
    // The device record's model, then the controller's own rates where the
    // driver (if any) has read them: they are the truth. A driver that writes
    // the scan lines' run-up into the job itself (the layers' overscan, as
    // the G-code family does) has its controller run just the moves sent:
    // no overscan model then.
    void loadMachine(const UserDevice* device, Protocol* driver);
    // Seconds left of a running job from its progress (0..1): the estimate's
    // share still to run, else the elapsed time's extrapolation; never below
    // 0, and -1 while nothing tells.
    static float remainingFromProgress(float estimate, float elapsed, float progress);
    void addPath(PathShape* path, const CutSetting* layer);
    // Seconds, with each path's start and end time (pathTimes). A layer whose speed is
    // not above 0 cannot be simulated: the result is then 0 and error says
    // which layer.
    float estimate();
    // Back to the job's start for stepping (totals cleared on request).
    void restart(bool clearTotals);
    // Reports the block the head is in at targetTime (its ends, power and the
    // fraction of its time passed); true when the block ended before
    // targetTime and was consumed, false at the end of the job or inside it.
    bool stepTo(float targetTime, Point2& start, Point2& end, float& power, float& fraction);
    // Where the head is in the job; false (outputs untouched) while the ring is empty.
    bool currentBlockPosition(int& pathIndex, int& passNumber, int& primIndex) const;
    // When path index starts and ends in the job, as the last estimate found
    // them; the job preview reads them.
    struct PathTimes {
        float start = 0.0f;
        float end = 0.0f;
    };
    PathTimes pathTimes(int index) const { return paths.value(index).times; }
    // "m:ss.hh" as the time is logged.
    static QString timeText(float seconds);

    MotionSimSettings settings;
    Point2 startPosition;
    bool galvo = false;
    bool jumpSpeed = false;
    bool overscanModel = true; // raster lines accelerate outside the image
    bool controllerRates = false; // the controller's own rates are in the model
    QString error;

    float time = 0.0f;
    float distance = 0.0f;
    float cutDistance = 0.0f;
    float travelDistance = 0.0f;
    float cutTime = 0.0f;
    float travelTime = 0.0f;
    float averageSpeed = 0.0f;
    int blockCount = 0;

private:
    struct JobPath {
        PathShape* path = nullptr;
        const CutSetting* layer = nullptr;
        PathTimes times;
    };
    struct Move {
        Point2 target;
        float speed = 0.0f;
        float power = -1.0f;
        int pass = 0;
        int prim = 0;
    };

    void resetCursor();
    void addBlock(const Move& move);
    void recalculate();
    float blockTime(int index) const;
    void fillPlanner();
    bool produceMoves();
    bool beginPath(int index);
    void queuePass(int pass);
    void queueScanRuns(const PathShape& path, int pass);
    void queueWobble(PathShape& path, int pass);
    void consumeTail();
    bool ringFull() const { return (head + 1) % ringSize == tail; }
    bool ringEmpty() const { return head == tail; }

    QList<JobPath> paths;
    std::array<PlannerBlock, ringSize> ring;
    int tail = 0;
    int head = 0;
    int planned = 0;
    Point2 plannerPosition;
    Point2 previousDirection;
    float previousNominalSq = 0.0f;
    // Feeding cursor.
    int pathIndex = -1;
    int passCount = 1;
    float cutSpeed = 0.0f;
    float travelSpeed = 0.0f;
    Point3 accel;
    std::deque<Move> pending;
    int lastTimedPath = -1;
};
