#include "sources/UsbSourceFactory.h"

#include <QDebug>

VisionDeviceSource* makeBuiltInUsbSource(UsbCapture kind)
{
    qDebug() << "VISION: no USB camera source of kind"
             << (kind == UsbCapture::MediaCapture ? "media capture" : "toolkit multimedia") << "in this build";
    return nullptr;
}
