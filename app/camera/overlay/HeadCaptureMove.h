#pragma once

#include "geometry/Point2.h"

#include <optional>

class AppContext;
class Protocol;
struct UserDeviceCamera;

// Brings the laser head (and its Z, where the machine moves it for captures)
// to where a head camera takes its picture, and waits until the driver
// reports it there. The driver is looked up afresh after every wait, since
// the events processed meanwhile may release the device. GUI thread only.
class HeadCaptureMove
{
public:
    static constexpr float reachedXY = 0.25f; // mm, each axis, exclusive
    static constexpr float reachedZ = 0.1f;   // mm, exclusive
    static constexpr int busyPollMs = 50;
    static constexpr int failedQueryPollMs = 20;

    explicit HeadCaptureMove(AppContext& context) : context(context) {}

    // One jog to the target (machine frame) with Z at the capture height when
    // the device moves Z for captures, else XY alone or nothing; then, with a
    // timeout of 1 ms or more, the wait for the position. False without a driver.
    bool moveHeadForCapture(const UserDeviceCamera* camera, std::optional<Point2> target, int timeoutMs);
    // True once X and Y (when a target is given) and Z (when given and the
    // driver reports one) are within reach; false when the driver stops being
    // ready or the timeout passes.
    bool waitForHeadPosition(int timeoutMs, std::optional<Point2> target, std::optional<float> z);
    // Material height + support height + the camera's "ScanZ" (else the
    // device's "cameraHeadZStart"), each only where the driver takes it.
    float captureHeight(Protocol& driver, const UserDeviceCamera* camera) const;
    // Whether the device moves Z for captures: a Z axis, "EnableZ" on,
    // "RelativeZOnly" off.
    bool movesZ(Protocol& driver) const;

private:
    // Whether the reported position is the target; nothing when the query failed.
    static std::optional<bool> reached(Protocol& driver, const std::optional<Point2>& target, const std::optional<float>& z);
    static void pauseWithEvents(int ms);

    AppContext& context;
};
