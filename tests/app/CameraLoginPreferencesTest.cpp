#include "app/PreferencesFixture.h"

#include "DebianTool.h"
#include "MessageCapture.h"

#include "bundles/DeviceBundleForm.h"

#include "base/SecretStore.h"
#include "device/CameraLogins.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

// A network camera's login in "prefs.ini": the password goes to the secret
// store (a store in memory here, never the user's keyring), the file keeps
// the address without it, and the reader puts it back.

namespace {

const QString kCameraLoginUrl = u"http://zelpt:zelpt@192.168.4.1:8091/?action=stream"_s;

QByteArray preferencesText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CameraLoginPreferences : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        setSecretStore(&secrets);
    }
    void TearDown() override
    {
        setSecretStore(nullptr);
        PreferencesFixture::TearDown();
    }

    std::shared_ptr<UserDeviceCamera> addCamera(UserDevice& device, const QString& guid, const QString& url)
    {
        auto camera = std::make_shared<UserDeviceCamera>();
        camera->setCameraType(CameraHttp);
        if (!guid.isEmpty())
            camera->setGUID(guid);
        camera->json.insert("CameraURL"_L1, url);
        device.Cameras.append(camera);
        return camera;
    }
    // The camera address of the first device's camera n as jq reads it from the file.
    QString storedUrl(const QString& file, int n = 0)
    {
        const DebianToolRun jq = runDebianTool(
            u"jq"_s, {u"-r"_s, u".DeviceList[0].Settings.Cameras[%1].CameraURL"_s.arg(n), file});
        EXPECT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
        return QString::fromUtf8(jq.output).trimmed();
    }
    QString loadedUrl(const QString& file, int n = 0)
    {
        Preferences back;
        if (back.load(file) != Preferences::Loaded || back.DeviceList.isEmpty()
            || back.DeviceList[0]->Cameras.size() <= n)
            return u"(not loaded)"_s;
        return back.DeviceList[0]->Cameras[n]->json.value("CameraURL"_L1).toString();
    }

    InMemorySecretStore secrets;
};

} // namespace

TEST_F(CameraLoginPreferences, ThePasswordGoesToTheSecretStoreAndComesBack)
{
    if (const QString missing = debianToolMissing(u"jq"_s); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    UserDevice* device = selectNewDevice();
    device->GUID = u"Machine001"_s;
    addCamera(*device, u"Cam7"_s, kCameraLoginUrl);
    const QString file = path(u"prefs.ini"_s);

    MessageCapture capture;
    ASSERT_TRUE(prefs->save(file));
    EXPECT_FALSE(preferencesText(file).contains(":zelpt@"));
    EXPECT_EQ(storedUrl(file), u"http://zelpt@192.168.4.1:8091/?action=stream"_s) << "the user name stays";
    EXPECT_EQ(secrets.read(u"Camera/Cam7/http://192.168.4.1:8091"_s), std::optional(u"zelpt"_s));
    EXPECT_EQ(device->Cameras[0]->json.value("CameraURL"_L1).toString(), kCameraLoginUrl) << "the record in memory is whole";

    EXPECT_EQ(loadedUrl(file), kCameraLoginUrl);
    const QByteArray bundle = QJsonDocument(deviceBundleForm(*device)).toJson();
    EXPECT_TRUE(bundle.contains("\"http://192.168.4.1:8091/?action=stream\""));
    EXPECT_FALSE(bundle.contains("zelpt"));
    for (const QString& message : capture.messages())
        EXPECT_FALSE(message.contains(u"zelpt"_s)) << message.toStdString();
}

TEST_F(CameraLoginPreferences, AnOlderFilesPasswordInClearMovesToTheStore)
{
    if (const QString missing = debianToolMissing(u"jq"_s); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // As an older version wrote it: the login in clear, one camera without an identifier.
    const QJsonObject cameras{
        {"Cameras", QJsonArray{QJsonObject{{"GUID", "Old1"}, {"CameraType", "http"}, {"CameraURL", kCameraLoginUrl}},
                               QJsonObject{{"CameraType", "http"}, {"CameraURL", "http://admin:p%40ss@10.0.0.9/"}}}}};
    const QJsonObject older{
        {"DeviceList", QJsonArray{QJsonObject{{"Name", "GRBL"}, {"GUID", "Machine001"}, {"Settings", cameras}}}}};
    const QString file = path(u"prefs.ini"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(older).toJson());
    }
    ASSERT_EQ(prefs->load(file), Preferences::Loaded);
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    const auto& loaded = prefs->DeviceList[0]->Cameras;
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(secrets.read(u"Camera/Old1/http://192.168.4.1:8091"_s), std::optional(u"zelpt"_s));
    const QString newId = loaded[1]->GUID;
    ASSERT_FALSE(newId.isEmpty()) << "a camera with a password takes an identifier for its key";
    EXPECT_EQ(secrets.read(u"Camera/"_s + newId + u"/http://10.0.0.9:80"_s), std::optional(u"p@ss"_s)) << "kept decoded";
    EXPECT_EQ(loaded[0]->json.value("CameraURL"_L1).toString(), kCameraLoginUrl);

    ASSERT_TRUE(prefs->save(file));
    const QByteArray saved = preferencesText(file);
    EXPECT_FALSE(saved.contains(":zelpt@"));
    EXPECT_FALSE(saved.contains("p%40ss"));
    EXPECT_EQ(storedUrl(file, 1), u"http://admin@10.0.0.9/"_s);
    EXPECT_EQ(loadedUrl(file, 1), u"http://admin:p%40ss@10.0.0.9/"_s);
}

TEST_F(CameraLoginPreferences, AddressesWithoutAStoredPasswordStayAsTheyAre)
{
    UserDevice* device = selectNewDevice();
    device->GUID = u"Machine001"_s;
    addCamera(*device, u"NoSecret"_s, u"http://viewer@10.0.0.5:8091/?action=stream"_s);
    addCamera(*device, u"Plain"_s, u"http://10.0.0.6/snap.jpg"_s);
    addCamera(*device, QString(), u"http://cam:secret@10.0.0.7/"_s);
    const QString file = path(u"prefs.ini"_s);
    ASSERT_TRUE(prefs->save(file));
    EXPECT_FALSE(preferencesText(file).contains("secret")) << "without an identifier the password is dropped, not kept in clear";
    EXPECT_EQ(loadedUrl(file, 0), u"http://viewer@10.0.0.5:8091/?action=stream"_s);
    EXPECT_EQ(loadedUrl(file, 1), u"http://10.0.0.6/snap.jpg"_s);
    EXPECT_EQ(loadedUrl(file, 2), u"http://cam@10.0.0.7/"_s);
}
