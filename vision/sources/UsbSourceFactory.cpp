#include "sources/UsbSourceFactory.h"

#include "capture/RTVisionAPI.h"
#include "capture/V4l2CaptureBackend.h"
#include "sources/Qt6VisionDeviceSource.h"
#include "sources/RTVisionDeviceSource.h"

VisionDeviceSource* makeBuiltInUsbSource(UsbCapture kind)
{
    if (kind == UsbCapture::ToolkitMultimedia)
        return new Qt6VisionDeviceSource;
    return new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(std::make_shared<V4l2CaptureBackend>()));
}
