#include "sources/UsbSourceFactory.h"

#include "sources/Qt6VisionDeviceSource.h"

#include <QDebug>

VisionDeviceSource* makeBuiltInUsbSource(UsbCapture kind)
{
    if (kind == UsbCapture::ToolkitMultimedia)
        return new Qt6VisionDeviceSource;
    qDebug() << "VISION: no USB camera source of kind media capture in this build";
    return nullptr;
}
