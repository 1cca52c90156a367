#include "service/FindCameraDevice.h"

#include "cameras/VisionDevice.h"
#include "device/UserDeviceCamera.h"
#include "service/CameraCap.h"
#include "sources/VisionSourceList.h"

namespace {
// True unless the key holds the boolean false.
bool matchSwitch(const QJsonObject& json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return !(value.isBool() && !value.toBool());
}
} // namespace

std::shared_ptr<VisionDevice> findCameraDevice(const VisionSourceList& sources, const UserDeviceCamera& camera)
{
    std::shared_ptr<VisionDevice> found;
    // A record without an id (name) matches no device by it.
    if (matchSwitch(camera.json, QLatin1StringView("MatchById")) && !camera.LastCamera.isEmpty())
        found = sources.FindDeviceId(camera.LastCamera, true);
    if (!found && matchSwitch(camera.json, QLatin1StringView("MatchByName")) && !camera.LastCameraName.isEmpty())
        found = sources.FindDeviceName(camera.LastCameraName, true);
    return found;
}

std::shared_ptr<VisionDevice> findCameraDevice(const std::shared_ptr<UserDeviceCamera>& camera)
{
    if (!camera)
        return {};
    return findCameraDevice(cameraService().sources(), *camera);
}
