#pragma once

#include <QIcon>
#include <QJsonObject>
#include <QString>

// Camera kinds and mountings as numbers, their file names and display names.
enum CameraType { CameraUnknown = 0, CameraUsb = 1, CameraHttp = 2, CameraVendor = 3 };
enum CameraMount { MountUnknown = 0, MountOverhead = 1, MountHead = 2 };

// "uvc", "http", "vendor" -> 1, 2, 3; anything else 0.
int cameraTypeFromName(const QString& name);
// 1 "uvc", 2 "http", 3 "vendor", anything else "".
QString cameraTypeId(int cameraType);
// "over" 1, "head" 2, anything else (case-sensitive) 0.
int mountTypeFromName(const QString& name);
// 1 "over", 2 "head", anything else "".
QString mountTypeId(int mountType);

QString cameraTypeDisplayName(int cameraType);
QString mountTypeDisplayName(int mountType);

QIcon defaultCameraIcon(int cameraType);
// Drops a stored camera image ("DeviceIcon") from a camera object.
void removeDeviceIcon(QJsonObject& object);
