#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

#include <memory>

struct UserDevice;
class UserDeviceCamera;
struct UserDeviceCameraAlignment;
struct UserDeviceCameraCalibration;

// The older camera settings: one camera as flat keys of a device's
// "Settings" (and of older camera settings files), with a lens matrix and an
// inverse perspective. These recognise them and turn them into camera records.

// "cameraMatrix", "distortionMatrix", "cameraSizeX" and "cameraSizeY".
bool hasLegacyCalibrationKeys(const QJsonObject& legacy);
bool isLegacyCalibrationJson(const QJsonObject* legacy);
// "isHeadCamera" true with the head keys; an "inversePerspective" of other
// than 9 numbers counts as missing, here and for the overhead keys.
bool hasLegacyHeadAlignmentKeys(const QJsonObject& legacy);
bool hasLegacyOverheadAlignmentKeys(const QJsonObject& legacy);
bool hasLegacyCameraData(const QJsonObject& legacy);
// 0 none, 1 lens only, 2 overhead alignment only, 3 head alignment only,
// 4 lens and an alignment.
int legacyCameraDataKind(const QJsonObject& legacy);
// Legacy lens or alignment data without the image size it was made at.
bool legacyFileLacksResolution(const QJsonObject& legacy);
// With a frame of at least 1 x 1, adds whichever of "cameraSizeX/Y" and
// "cameraResolutionX/Y" are missing.
void fillLegacyCameraSize(QJsonObject& legacy, QSize frameSize);

// New records from the legacy keys (after fillLegacyCameraSize with the
// frame size); none when the keys are missing.
std::shared_ptr<UserDeviceCameraCalibration> calibrationFromLegacyJson(QJsonObject legacy, QSize frameSize);
std::shared_ptr<UserDeviceCameraAlignment> alignmentFromLegacyJson(QJsonObject legacy, QSize frameSize);
// Refills an existing alignment; false without one or without the keys.
bool refreshAlignmentFromLegacyJson(QJsonObject legacy, const std::shared_ptr<UserDeviceCameraAlignment>& alignment,
                                    QSize frameSize);

// "Migrated Camera" with "Migrated Calibration" and "Migrated Alignment"
// selected where the legacy keys give them. Never null.
std::shared_ptr<UserDeviceCamera> migrateLegacyCameraRecord(const QJsonObject& legacy);
// The device's legacy settings as a new camera (the caller adds it), with the
// device's own last camera; null without a device.
std::shared_ptr<UserDeviceCamera> loadUserDeviceCamera(const UserDevice* device);
// The older source ids of network cameras become network camera addresses.
void applyLegacyHttpCameraId(UserDeviceCamera& camera, const QString& sourceId);
