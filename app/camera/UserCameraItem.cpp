#include "camera/UserCameraItem.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

using namespace Qt::StringLiterals;

UserCameraItem::UserCameraItem(std::shared_ptr<UserDeviceCamera> record) : QListWidgetItem(nullptr, ItemType)
{
    setRecord(std::move(record));
}

void UserCameraItem::setRecord(std::shared_ptr<UserDeviceCamera> record)
{
    camera = std::move(record);
    if (!camera)
        return;
    setIcon(recordIcon(*camera));
    setShownName(camera->DisplayName);
    setShownType(cameraTypeDisplayName(camera->CameraType));
}

void UserCameraItem::setShownName(const QString& shown)
{
    name = shown;
    refreshText();
}

void UserCameraItem::setShownType(const QString& shown)
{
    type = shown;
    refreshText();
}

void UserCameraItem::refreshText()
{
    setText(QCoreApplication::translate("UserCameraItem", "%1\n%2").arg(name, type));
}

UserCameraItem* UserCameraItem::from(QListWidgetItem* item)
{
    return item && item->type() == ItemType ? static_cast<UserCameraItem*>(item) : nullptr;
}

QIcon UserCameraItem::recordIcon(const UserDeviceCamera& record)
{
    // An empty text counts as no picture: the kind's picture shows.
    const QString stored = record.json.value("DeviceIcon"_L1).toString();
    if (stored.isEmpty())
        return defaultCameraIcon(record.CameraType);
    const QImage image = QImage::fromData(QByteArray::fromBase64(stored.toLatin1()));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
