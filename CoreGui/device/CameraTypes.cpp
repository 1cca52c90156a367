#include "device/CameraTypes.h"

#include <QCoreApplication>
#include <QHash>

int cameraTypeFromName(const QString& name)
{
    if (name == QLatin1String("uvc"))
        return CameraUsb;
    if (name == QLatin1String("http"))
        return CameraHttp;
    if (name == QLatin1String("vendor"))
        return CameraVendor;
    return CameraUnknown;
}

QString cameraTypeId(int cameraType)
{
    switch (cameraType) {
    case CameraUsb:
        return QStringLiteral("uvc");
    case CameraHttp:
        return QStringLiteral("http");
    case CameraVendor:
        return QStringLiteral("vendor");
    default:
        return QString();
    }
}

int mountTypeFromName(const QString& name)
{
    // Built once on first use; const afterwards, so shared reads are safe.
    static const QHash<QString, int> mounts{{QStringLiteral("over"), MountOverhead}, {QStringLiteral("head"), MountHead}};
    return mounts.value(name, MountUnknown);
}

QString mountTypeId(int mountType)
{
    switch (mountType) {
    case MountOverhead:
        return QStringLiteral("over");
    case MountHead:
        return QStringLiteral("head");
    default:
        return QString();
    }
}

QString cameraTypeDisplayName(int cameraType)
{
    switch (cameraType) {
    case CameraUsb:
        return QCoreApplication::translate("QObject", "USB Camera", "List of camera types");
    case CameraHttp:
        return QCoreApplication::translate("QObject", "HTTP Camera", "List of camera types");
    case CameraVendor:
        return QCoreApplication::translate("QObject", "Vendor Camera", "List of camera types");
    default:
        return QCoreApplication::translate("QObject", "Unknown Camera Type", "List of camera types");
    }
}

QString mountTypeDisplayName(int mountType)
{
    switch (mountType) {
    case MountOverhead:
        return QCoreApplication::translate("QObject", "Overview", "List of camera mounting types");
    case MountHead:
        return QCoreApplication::translate("QObject", "Head Mounted", "List of camera mounting types");
    default:
        return QCoreApplication::translate("QObject", "Unknown Mounting Type", "List of camera mounting types");
    }
}

QIcon defaultCameraIcon(int cameraType)
{
    switch (cameraType) {
    case CameraUsb:
        return QIcon(QStringLiteral(":/res/icons/usb-off-128.png"));
    case CameraHttp:
        return QIcon(QStringLiteral(":/res/icons/ethernet-off-128.png"));
    default:
        return QIcon(QStringLiteral(":/res/icons/camera-4-128.svg"));
    }
}

void removeDeviceIcon(QJsonObject& object)
{
    object.remove(QLatin1String("DeviceIcon"));
}
