#pragma once

#include <functional>

class VisionDeviceSource;

// Which USB camera source the camera service builds: the toolkit's
// multimedia cameras or the operating system's media capture.
enum class UsbCapture { ToolkitMultimedia, MediaCapture };

// Makes the USB camera source of a kind (owned by the caller), or null when
// this build has none of that kind. Tests give the camera service their own.
using UsbSourceFactory = std::function<VisionDeviceSource*(UsbCapture)>;

// The factory of the sources this build has: the toolkit-multimedia source,
// or the media-capture source over V4L2 and udev.
VisionDeviceSource* makeBuiltInUsbSource(UsbCapture kind);
