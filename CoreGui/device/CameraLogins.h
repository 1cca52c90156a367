#pragma once

#include "base/SecretStore.h"

#include <QJsonObject>
#include <QString>

class UserDevice;

// A network camera's password lives in the secret store, never in the
// preferences: the record in memory holds the whole address, a written
// record holds it without the password (the user name stays, so the reader
// knows a password belongs there).

// The store's key of a camera's password: "Camera/" and the camera's GUID.
QString cameraPasswordKey(const QString& cameraGuid);

// For a device object just written: each camera password goes to the store
// and leaves the object's "CameraURL". A camera without a GUID has no key,
// so its password is dropped (the user enters it again), never kept in clear.
void storeCameraPasswords(QJsonObject& device, SecretStore& store);

// For a device just read: an address that still holds a password (a record
// of an older version) gives it to the store, first taking a GUID when it has
// none; an address with a user name and no password takes the stored one.
void restoreCameraPasswords(UserDevice& device, SecretStore& store);
