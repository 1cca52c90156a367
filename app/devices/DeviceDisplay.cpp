#include "devices/DeviceDisplay.h"

#include "prefs/Preferences.h"
#include "icons/IconBadge.h"

#include "device/UserDevice.h"
#include "image/Base64Png.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QHash>
#include <QJsonObject>
#include <QPixmap>

#include <algorithm>

namespace {
const QString labsBadge = QStringLiteral(":/res/icons/labs_outlined_128.png");

QIcon kindLogo(const ProtocolDescriptor* kind)
{
    if (!kind)
        return {};
    static QHash<QString, QIcon> logos; // GUI thread only
    auto found = logos.find(kind->name);
    if (found == logos.end())
        found = logos.insert(kind->name, QIcon(kind->logo));
    return *found;
}
// A Base64 PNG of the record; a null icon for anything that does not decode.
QIcon pictureIcon(const QJsonValue& stored)
{
    if (!stored.isString())
        return {};
    const QImage image = imageFromBase64Png(stored.toString());
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
} // namespace

const ProtocolDescriptor* usableDeviceKind(const UserDevice* device)
{
    return device ? findProtocolDescriptor(device->Name) : nullptr;
}

int countUsableDevices(const Preferences& prefs)
{
    return int(std::count_if(prefs.DeviceList.cbegin(), prefs.DeviceList.cend(),
                             [](const UserDevice* device) { return usableDeviceKind(device) != nullptr; }));
}

QIcon deviceEntryIcon(const UserDevice& device, const ProtocolDescriptor* kind)
{
    // The record's own picture, then the one its vendor profile brings, then the kind's logo.
    QIcon icon = pictureIcon(device.Settings.value(QStringLiteral("DeviceIcon")));
    if (icon.isNull())
        icon = pictureIcon(device.Settings.value(QStringLiteral("VendorInfo")).toObject().value(QStringLiteral("device_png")));
    if (icon.isNull())
        icon = kindLogo(kind);
    if (kind && kind->isExperimental())
        overlayIconBadge(icon, labsBadge);
    return icon;
}
