#pragma once

#include "base/SecretStore.h"

#include <QJsonObject>
#include <QString>

class UserDevice;

class QUrl;
class UserDeviceCamera;

// A network camera's password lives in the secret store, never in the
// preferences: the record in memory holds the whole address, a written
// record holds it without the password (the user name stays, so the reader
// knows a password belongs there).
//
// A password is bound to the origin (scheme, host and port) of the address
// it was entered for: its key names that origin, so an address that a
// camera file, an import or an edit points elsewhere finds no password and
// the camera asks for one again. (Keys of an earlier version, "Camera/" and
// the GUID alone, say no origin and are never read.)

// "scheme://host:port" of an address, lower case, the scheme's default port
// written out (80 for http, 443 for https); empty for an address without host.
QString cameraLoginOrigin(const QUrl& address);
// The store's key of a camera's password for an address: "Camera/", the
// camera's GUID, "/" and the address's origin.
QString cameraPasswordKey(const QString& cameraGuid, const QString& address);
// Keeps the password of the camera's address in the store now, bound to its
// origin (a camera without a GUID takes one first). Protected without a
// password to keep; else what the store says (ThisRunOnly: no keyring, the
// user enters it again at the next start).
SecretStore::Kept keepCameraPassword(UserDeviceCamera& camera, SecretStore& store);

// For a device object just written: each camera password goes to the store
// and leaves the object's "CameraURL". A camera without a GUID has no key,
// so its password is dropped (the user enters it again), never kept in clear.
void storeCameraPasswords(QJsonObject& device, SecretStore& store);

// For a device just read: an address that still holds a password (a record
// of an older version) gives it to the store, first taking a GUID when it has
// none; an address with a user name and no password takes the one stored for
// its own origin, and none stored for another.
void restoreCameraPasswords(UserDevice& device, SecretStore& store);
