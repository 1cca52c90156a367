#include "camera/dock/CameraFileImport.h"

#include "device/CameraTypes.h"
#include "device/LegacyCameraMigration.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDeviceCamera.h"

#include <QJsonDocument>

CameraFileImport CameraFileImport::read(const QByteArray& content)
{
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isObject())
        return {};
    CameraFileImport file{Kind::LensAndAlignment, document.object()};
    if (legacyFileLacksResolution(file.object))
        file.kind = Kind::LacksResolution;
    else if (legacyCameraDataKind(file.object) == 0 && file.object.contains(QLatin1String("CameraType")))
        file.kind = Kind::Whole;
    return file;
}

std::shared_ptr<UserDeviceCamera> CameraFileImport::camera(const QString& slotName)
{
    if (kind != Kind::Whole && kind != Kind::LensAndAlignment)
        return nullptr;
    auto record = std::make_shared<UserDeviceCamera>();
    if (kind == Kind::LensAndAlignment) {
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setDisplayName(slotName);
        record->json.insert(QLatin1String("OverlayInclude"), true);
    }
    return migrateLegacyCameraSettings(*record, object, kind == Kind::Whole, QSize()) ? record : nullptr;
}
