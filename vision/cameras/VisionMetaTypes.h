#pragma once

// Registers the camera library's value types under their names and aliases
// ("ModeList&", "cv::Mat&", "VisionPlaneList", "VisionCameraSettings", ...)
// with their container conversions. The toolkit's registration is
// thread-safe and idempotent; the devices call this when they are made.
void registerVisionMetaTypes();
