#include "device/CameraLogins.h"

#include "base/CompactUuid.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCameraLogins, "corvane.camera.logins")

constexpr int kCameraIdLength = 8;

// Only a write that changes the stored secret reaches the keyring.
SecretStore::Kept keepPassword(SecretStore& store, const QString& guid, const QUrl& url)
{
    const QString key = cameraPasswordKey(guid, url.toString());
    const QString password = url.password(QUrl::FullyDecoded);
    if (store.read(key) == password)
        return SecretStore::Kept::Protected;
    const SecretStore::Kept kept = store.write(key, password);
    if (kept == SecretStore::Kept::Failed)
        qCWarning(lcCameraLogins) << "The password of camera" << guid << "could not be kept";
    return kept;
}

int defaultPort(const QString& scheme)
{
    return scheme == "https"_L1 ? 443 : 80;
}

QString withoutPassword(QUrl url)
{
    url.setPassword(QString());
    return url.toString();
}

} // namespace

QString cameraLoginOrigin(const QUrl& address)
{
    if (address.host().isEmpty())
        return {};
    const QString scheme = address.scheme().toLower();
    return u"%1://%2:%3"_s.arg(scheme, address.host().toLower()).arg(address.port(defaultPort(scheme)));
}

QString cameraPasswordKey(const QString& cameraGuid, const QString& address)
{
    return u"Camera/"_s + cameraGuid + u'/' + cameraLoginOrigin(QUrl(address));
}

SecretStore::Kept keepCameraPassword(UserDeviceCamera& camera, SecretStore& store)
{
    const QUrl url(camera.json.value("CameraURL"_L1).toString());
    if (url.password().isEmpty())
        return SecretStore::Kept::Protected;
    if (camera.GUID.isEmpty())
        camera.setGUID(newCompactUuid(kCameraIdLength));
    return keepPassword(store, camera.GUID, url);
}

void storeCameraPasswords(QJsonObject& device, SecretStore& store)
{
    QJsonObject settings = device.value("Settings"_L1).toObject();
    const QJsonValue cameras = settings.value("Cameras"_L1);
    if (!cameras.isArray())
        return;
    QJsonArray written;
    for (const QJsonValue& element : cameras.toArray()) {
        QJsonObject camera = element.toObject();
        const QUrl url(camera.value("CameraURL"_L1).toString());
        if (!element.isObject() || url.password().isEmpty()) {
            written.append(element);
            continue;
        }
        const QString guid = camera.value("GUID"_L1).toString();
        if (guid.isEmpty())
            qCWarning(lcCameraLogins) << "A camera without an identifier loses its password:" << cameraUrlForLog(url.toString());
        else
            keepPassword(store, guid, url);
        camera.insert("CameraURL"_L1, withoutPassword(url));
        written.append(camera);
    }
    settings.insert("Cameras"_L1, written);
    device.insert("Settings"_L1, settings);
}

void restoreCameraPasswords(UserDevice& device, SecretStore& store)
{
    for (const auto& camera : std::as_const(device.Cameras)) {
        if (!camera)
            continue;
        QUrl url(camera->json.value("CameraURL"_L1).toString());
        if (!url.password().isEmpty()) {
            if (camera->GUID.isEmpty())
                camera->setGUID(newCompactUuid(kCameraIdLength));
            keepPassword(store, camera->GUID, url);
            continue;
        }
        if (url.userName().isEmpty() || camera->GUID.isEmpty())
            continue;
        const std::optional<QString> stored = store.read(cameraPasswordKey(camera->GUID, url.toString()));
        if (!stored || stored->isEmpty())
            continue;
        url.setPassword(*stored, QUrl::DecodedMode);
        camera->json.insert("CameraURL"_L1, url.toString());
    }
}
