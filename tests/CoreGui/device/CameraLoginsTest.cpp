#include "device/CameraLogins.h"

#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<UserDeviceCamera> networkCamera(const QString& guid, const QString& address)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraHttp);
    camera->setGUID(guid);
    camera->json.insert("CameraURL"_L1, address);
    return camera;
}

// The address the camera has once the device is read back with the store.
QString restoredAddress(SecretStore& store, const QString& guid, const QString& address)
{
    UserDevice device;
    device.Cameras.append(networkCamera(guid, address));
    restoreCameraPasswords(device, store);
    return device.Cameras[0]->json.value("CameraURL"_L1).toString();
}

} // namespace

TEST(CameraLogins, OriginsNameSchemeHostAndPort)
{
    const struct {
        const char* address;
        const char* origin;
    } cases[] = {
        {"http://admin@Cam.Local:8080/grab?x=1", "http://cam.local:8080"},
        {"http://10.0.0.5/snap.jpg", "http://10.0.0.5:80"},
        {"HTTPS://10.0.0.5/", "https://10.0.0.5:443"},
        {"http://10.0.0.5:80/", "http://10.0.0.5:80"},
        {"not an address", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cameraLoginOrigin(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.origin)) << c.address;
}

// A password kept for one address is given back to an address of the same
// origin only: a camera file or an edit that points the camera at another
// host, port or scheme gets none (the camera asks for it again).
TEST(CameraLogins, AStoredPasswordGoesOnlyToTheOriginItWasEnteredFor)
{
    InMemorySecretStore store;
    UserDevice written;
    written.Cameras.append(networkCamera(u"CamA"_s, u"http://admin:s3cret@127.0.0.1:8080/grab"_s));
    QJsonObject profile;
    written.WriteJson(profile, false, {});
    storeCameraPasswords(profile, store);

    const struct {
        const char* address;
        bool gets;
    } cases[] = {
        {"http://admin@127.0.0.1:8080/grab", true},
        {"http://admin@127.0.0.1:8080/other/path?snapshot", true},
        {"http://admin@127.0.0.1:8081/grab", false},
        {"http://admin@127.0.0.2:8080/grab", false},
        {"https://admin@127.0.0.1:8080/grab", false},
        {"http://admin@127.0.0.1/grab", false},
    };
    for (const auto& c : cases) {
        const QUrl back(restoredAddress(store, u"CamA"_s, QString::fromLatin1(c.address)));
        EXPECT_EQ(back.password(), c.gets ? u"s3cret"_s : QString()) << c.address;
        EXPECT_EQ(back.userName(), u"admin"_s) << c.address;
    }
    EXPECT_TRUE(QUrl(restoredAddress(store, u"CamB"_s, u"http://admin@127.0.0.1:8080/grab"_s)).password().isEmpty())
        << "another camera's password is not this one's";

    // A key of an earlier version names no origin: it is never offered.
    store.write(u"Camera/CamOld"_s, u"old"_s);
    EXPECT_TRUE(QUrl(restoredAddress(store, u"CamOld"_s, u"http://admin@10.0.0.9/"_s)).password().isEmpty());
}

TEST(CameraLogins, KeepingAnEnteredPasswordSaysWhetherTheStoreProtectsIt)
{
    InMemorySecretStore memory; // the store of a run without keyring
    auto camera = networkCamera(QString(), u"http://viewer:pw@10.0.0.5:81/"_s);
    EXPECT_EQ(keepCameraPassword(*camera, memory), SecretStore::Kept::ThisRunOnly);
    ASSERT_FALSE(camera->GUID.isEmpty()) << "a camera takes an identifier for its key";
    EXPECT_EQ(memory.read(cameraPasswordKey(camera->GUID, u"http://10.0.0.5:81/x"_s)), std::optional(u"pw"_s));
    auto open = networkCamera(u"Open"_s, u"http://10.0.0.6/"_s);
    EXPECT_EQ(keepCameraPassword(*open, memory), SecretStore::Kept::Protected) << "nothing to keep";
}
