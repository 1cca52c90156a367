#pragma once

#include <functional>

class VisionDeviceSource;

// Which USB camera source the camera service builds: the toolkit's
// multimedia cameras or the operating system's media capture.
enum class UsbCapture { ToolkitMultimedia, MediaCapture };

// Makes the USB camera source of a kind (owned by the caller), or null when
// this build has none of that kind. Tests give the camera service their own.
using UsbSourceFactory = std::function<VisionDeviceSource*(UsbCapture)>;

// The factory of the sources this build has: the toolkit-multimedia source.
// The media-capture source is not part of it yet: for that kind it makes
// none, and the service runs with its network source alone.
VisionDeviceSource* makeBuiltInUsbSource(UsbCapture kind);
