#pragma once

#include <QIcon>

class Preferences;
class ProtocolDescriptor;
struct UserDevice;

// How a device record shows in the selector and the device list.

// The kind of a record when this build knows it, else null: records of
// other kinds (made by a newer version) are kept but not shown.
const ProtocolDescriptor* usableDeviceKind(const UserDevice* device);
// Records of the preferences' device list whose kind is known.
int countUsableDevices(const Preferences& prefs);

// The record's own picture (settings "DeviceIcon", Base64 PNG) when it
// decodes, else the picture of its vendor profile ("device_png" of the
// settings' "VendorInfo"), else its kind's logo; with the labs badge over it
// for an experimental kind.
QIcon deviceEntryIcon(const UserDevice& device, const ProtocolDescriptor* kind);
