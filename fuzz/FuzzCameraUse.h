#pragma once

#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"

#include <QJsonObject>

// What the program does with a camera record it has read from a file: its
// selections resolved, its lens model loaded, and the record written back
// as the preferences keep it.
inline void useFuzzCamera(UserDeviceCamera& camera)
{
    camera.resolveSelectedCalibration();
    camera.resolveSelectedAlignment();
    CameraReproject lens;
    lens.loadFirstValidCalibration(&camera);
    QJsonObject written;
    writeCameraSettingsJson(camera, written);
}
