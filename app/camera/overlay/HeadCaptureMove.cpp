#include "camera/overlay/HeadCaptureMove.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QThread>

#include <cmath>
#include <limits>

namespace {

// The controller's machine frame (OriginType 1).
constexpr int machineFrame = 1;

} // namespace

bool HeadCaptureMove::movesZ(Protocol& driver) const
{
    const UserDevice* device = context.currentDevice();
    if (!device || !driver.HasZAxis())
        return false;
    return device->Settings.value(QStringLiteral("EnableZ")).toBool(false) &&
           !device->Settings.value(QStringLiteral("RelativeZOnly")).toBool(false);
}

float HeadCaptureMove::captureHeight(Protocol& driver, const UserDeviceCamera* camera) const
{
    float height = 0.0f;
    if (driver.SupportsMaterialHeight() && context.document())
        height += context.document()->MaterialHeight;
    if (driver.SupportsSupportHeight() && context.preferences())
        height += context.preferences()->supportHeight();
    if (camera && camera->ScanZ) {
        height += *camera->ScanZ;
    } else if (const UserDevice* device = context.currentDevice()) {
        height += float(device->Settings.value(QStringLiteral("cameraHeadZStart")).toDouble(0.0));
    }
    return height;
}

bool HeadCaptureMove::moveHeadForCapture(const UserDeviceCamera* camera, std::optional<Point2> target, int timeoutMs)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return false;
    const ToolSettings& jog = context.machine().tools().settings();
    std::optional<float> z;
    if (movesZ(*driver)) {
        z = captureHeight(*driver, camera);
        if (target)
            driver->JogXYZ(target->x, target->y, *z, jog.jogSpeedXY(), jog.jogSpeedZ(), 0.0f, machineFrame);
        else
            driver->JogZ(*z, jog.jogSpeedZ(), 0.0f, machineFrame);
    } else if (target) {
        driver->JogXY(target->x, target->y, jog.jogSpeedXY(), 0.0f, machineFrame);
    }
    // The jog's own answer says nothing about arrival: the position does.
    if (timeoutMs < 1)
        return true;
    return waitForHeadPosition(timeoutMs, target, z);
}

bool HeadCaptureMove::waitForHeadPosition(int timeoutMs, std::optional<Point2> target, std::optional<float> z)
{
    QElapsedTimer timer;
    timer.start();
    if (timeoutMs <= 0)
        return false;
    for (Protocol* driver = context.machine().driver(); driver && driver->IsReady();
         driver = context.machine().driver()) {
        if (driver->IsBusy()) {
            pauseWithEvents(busyPollMs);
        } else if (std::optional<bool> at = reached(*driver, target, z)) {
            if (*at)
                return true;
        } else {
            // A driver that fails at once would otherwise keep this thread spinning.
            pauseWithEvents(failedQueryPollMs);
        }
        if (timer.elapsed() >= timeoutMs)
            return false;
    }
    return false;
}

std::optional<bool> HeadCaptureMove::reached(Protocol& driver, const std::optional<Point2>& target,
                                             const std::optional<float>& z)
{
    float x = 0.0f, y = 0.0f, reportedZ = std::numeric_limits<float>::quiet_NaN();
    if (!driver.GetPosition(&x, &y, &reportedZ))
        return std::nullopt;
    const bool xy = !target || (std::fabs(x - target->x) < reachedXY && std::fabs(y - target->y) < reachedXY);
    // A driver that reports no Z leaves the height to the move.
    const bool height = !z || std::isnan(reportedZ) || std::fabs(reportedZ - *z) < reachedZ;
    return xy && height;
}

void HeadCaptureMove::pauseWithEvents(int ms)
{
    QThread::msleep(ulong(ms));
    QCoreApplication::processEvents();
}
