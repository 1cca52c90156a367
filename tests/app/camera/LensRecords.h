#pragma once

#include "device/LensAcceptance.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

// Lens calibration records as files bring them: an ordinary lens (fx 1000,
// fy 1004, cx 645, cy 478 on 1280 x 960, mild barrel distortion), and the
// same with the negative focal lengths one fisheye fit once gave (counted
// valid for its numbers' counts all the same).
inline std::shared_ptr<UserDeviceCameraCalibration> ordinaryLensRecord(const QString& name, double focal = 1000.0)
{
    auto record = std::make_shared<UserDeviceCameraCalibration>();
    record->setCalibrationName(name);
    record->setCameraSize(QSize(1280, 960));
    record->setCameraMatrix({focal, 0.0, 0.0, 0.0, focal * 1.004, 0.0, 645.0, 478.0, 1.0});
    record->setDistortionMatrix({-0.28, 0.09, 0.001, -0.0005, 0.0});
    record->setIsFisheye(false);
    record->updateValid();
    return record;
}

inline std::shared_ptr<UserDeviceCameraCalibration> negativeFocalLensRecord(const QString& name)
{
    return ordinaryLensRecord(name, -11834.0);
}

// A camera record's settings object holding the calibrations, as a device's "Cameras" lists it.
inline QJsonObject cameraWithLenses(const QString& displayName,
                                    const QList<std::shared_ptr<UserDeviceCameraCalibration>>& lenses)
{
    UserDeviceCamera camera;
    camera.setDisplayName(displayName);
    camera.setMountType(1);
    for (const auto& lens : lenses)
        camera.addCalibration(lens);
    QJsonObject object;
    writeCameraSettingsJson(camera, object);
    return object;
}
