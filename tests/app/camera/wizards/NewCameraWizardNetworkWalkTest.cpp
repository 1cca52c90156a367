#include "NewCameraWizardTestRig.h"
#include "app/camera/CameraMessageBoxes.h"

#include "camera/wizards/CameraPresets.h"
#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "FakeMjpegCamera.h"
#include "MessageCapture.h"
#include "NumberedFrames.h"
#include "base/SecretStore.h"
#include "device/CameraLogins.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "frames/VisionFrame.h"
#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = UsbCameraRig::waitMs;
const QSize cameraSize(320, 240);

// A network camera set up from the vendor presets, from the type page to
// Finish, against a camera on this computer that asks for a login. The
// machine's address is the loopback one, so the preset's "0.0.0.0" reaches
// the fake camera the way a vendor's camera is reached through its machine.
class NewCameraWizardNetworkWalk : public NewCameraWizardRig
{
protected:
    NewCameraWizardNetworkWalk() : NewCameraWizardRig({}) {}

    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        ASSERT_TRUE(folder.isValid());
        setSecretStore(&secrets);
        machine = new UserDevice; // owned by the preferences
        machine->Name = u"GRBL"_s;
        machine->DisplayName = u"Bench Laser"_s;
        machine->Info = u"127.0.0.1"_s;
        prefs.DeviceList.append(machine);
        appStartupRecord().device = machine;
        FakeMjpegCamera::Stream stream;
        stream.size = cameraSize;
        camera.setStream("/", stream);
    }
    void TearDown() override
    {
        wizard.reset();
        player.reset();
        appStartupRecord().device = nullptr;
        setSecretStore(nullptr);
        NewCameraWizardRig::TearDown();
    }

    // The vendor table with "Skarvo Vision Overview" at the fake camera's port.
    QList<VendorCameraPreset> vendorTable() const
    {
        QList<VendorCameraPreset> table = builtInVendorPresets();
        auto skarvo = std::find_if(table.begin(), table.end(),
                                   [](const VendorCameraPreset& p) { return p.title == u"Skarvo Vision Overview"_s; });
        if (skarvo != table.end()) {
            QUrl url(skarvo->url);
            url.setPort(camera.port());
            skarvo->url = url.toString();
        }
        return table;
    }

    // A fresh wizard and player, the way the add-camera command opens one.
    void openWizard()
    {
        wizard.reset();
        player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
        wizard->setVendorPresets(vendorTable());
        QObject::connect(player.get(), &Vision::StreamPlayer::visionFrameReady, wizard.get(),
                         [this](const VisionFrame& frame) {
                             if (frame && !frame->placeholder && wizard->currentId() == NewCameraWizard::EditCameraPage)
                                 pageFrames << pictureNumber(frame.toImage());
                         });
        pageFrames.clear();
        showWizard();
    }

    // The card titled title of the page whose scroll contents are named contents.
    QPushButton* card(const char* contents, const QString& title) const
    {
        for (auto* label : child<QWidget>(contents)->findChildren<QLabel*>()) {
            if (label->text() == u"<b>"_s + title + u"</b>"_s)
                return label->parentWidget()->findChild<QPushButton*>();
        }
        return nullptr;
    }
    void click(const char* contents, const QString& title) const
    {
        QPushButton* button = card(contents, title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Finish, going on past the questions about the steps left out (the
    // camera is neither calibrated nor aligned).
    void finish()
    {
        CameraMessageBoxes boxes({u"Yes"_s, u"Continue"_s});
        QPushButton* next = qobject_cast<QPushButton*>(wizard->button(QWizard::NextButton));
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->text(), u"Finish"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_EQ(wizard->result(), int(QDialog::Accepted)) << boxes.shown.join(u'\n').toStdString();
    }

    QByteArray savedPreferences() const
    {
        const QString path = folder.filePath(u"prefs.json"_s);
        if (!prefs.save(path))
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    InMemorySecretStore secrets;
    Preferences prefs;
    UserDevice* machine = nullptr;
    FakeMjpegCamera camera;
    QList<int> pageFrames; // the numbers of the camera frames that arrived while page 7 was current
};

TEST_F(NewCameraWizardNetworkWalk, SkarvoPresetStreamsWithItsLoginAndFinishesWithoutWritingThePassword)
{
    struct Round {
        const char* stored;         // the secret store's login of the preset; null: nothing stored
        QByteArray cameraLogin;     // what the camera asks for
        const char* password;
    };
    const Round rounds[] = {
        {nullptr, "zelpt:zelpt", "zelpt"},
        {"zelpt:Gl4ss-Door", "zelpt:Gl4ss-Door", "Gl4ss-Door"}, // the factory login is refused now
    };
    const QList<VendorCameraPreset> table = vendorTable();
    const auto skarvo = std::find_if(table.begin(), table.end(),
                                     [](const VendorCameraPreset& p) { return p.title == u"Skarvo Vision Overview"_s; });
    ASSERT_NE(skarvo, table.end());
    EXPECT_EQ(skarvo->loginKey, u"CameraPreset/Skarvo"_s);
    EXPECT_EQ(QUrl(skarvo->url).host(), u"0.0.0.0"_s);

    QList<std::shared_ptr<UserDeviceCamera>> made;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.cameraLogin.constData());
        MessageCapture messages;
        camera.setLogin(round.cameraLogin);
        if (round.stored)
            secrets.write(u"CameraPreset/Skarvo"_s, QString::fromLatin1(round.stored));
        openWizard();
        click("cameraTypeScrollContents", u"Load from Preset"_s);
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::ChoosePresetPage));
        click("presetScrollContents", u"Skarvo Vision Overview"_s);
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));

        // The summary page opens the camera; its frames arrive there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageFrames.size() >= 3; }, waitMs))
            << "refused " << camera.refusals("/") << " of " << camera.requestCount("/");
        EXPECT_TRUE(std::is_sorted(pageFrames.begin(), pageFrames.end())) << "the camera's own numbered frames";
        EXPECT_FALSE(pageFrames.contains(-1));
        EXPECT_TRUE(camera.logins("/").contains(round.cameraLogin));
        EXPECT_EQ(wizard->streamResolution(), cameraSize);
        EXPECT_EQ(player->state(), Vision::ConnectionState::Connected);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->editPreview()->pixmap().isNull(); }, waitMs));
        // The address and the source's description show no password.
        const QString shown = child<QLineEdit>("sourceIPAddress")->text();
        EXPECT_TRUE(shown.contains(u"****"_s)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QString::fromLatin1(round.password) + u"@"_s)) << shown.toStdString();
        auto* info = child<QWidget>("sourceInfoFrame")->findChild<QTextBrowser*>();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return info->toPlainText() != u"Not connected"_s; }, waitMs));
        EXPECT_FALSE(info->toPlainText().contains(QString::fromLatin1(round.password) + u"@"_s))
            << info->toPlainText().toStdString();

        finish();
        const auto record = player->cameraRecord();
        ASSERT_NE(record, nullptr);
        made << record;
        EXPECT_EQ(machine->Cameras, made) << "registered with the machine";
        EXPECT_EQ(wizard->takeStreamPlayer(), player);
        EXPECT_EQ(record->CameraType, int(CameraHttp));
        EXPECT_EQ(record->MountType, int(MountOverhead));
        EXPECT_EQ(record->DisplayName, u"Skarvo Camera"_s);
        // In memory the address is whole: the camera is opened with it.
        const QUrl kept(record->json.value(u"CameraURL"_s).toString());
        EXPECT_EQ(kept.password(), QString::fromLatin1(round.password));
        EXPECT_EQ(kept.host(), u"0.0.0.0"_s);
        EXPECT_EQ(kept.port(), camera.port());
        EXPECT_DOUBLE_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 15);
        EXPECT_EQ(record->json.value(u"CameraURLDownloadLimit"_s).toInt(), 20);

        // The log names the camera, never its password.
        const QString log = messages.messages().join(u'\n');
        EXPECT_TRUE(log.contains(u":%1/"_s.arg(camera.port()))) << "the camera's address is logged";
        EXPECT_FALSE(log.contains(u":%1@"_s.arg(QString::fromLatin1(round.password)))) << log.toStdString();
        if (round.stored) {
            EXPECT_FALSE(log.contains(QString::fromLatin1(round.password))) << log.toStdString();
        }

        // The preferences file has the address without the password, which
        // the secret store keeps under the camera's own key.
        const QByteArray written = savedPreferences();
        ASSERT_FALSE(written.isEmpty());
        EXPECT_FALSE(written.contains(QByteArray(":") + round.password + "@")) << written.constData();
        if (round.stored) {
            EXPECT_FALSE(written.contains(round.password)) << written.constData();
        }
        const QJsonArray cameras = QJsonDocument::fromJson(written)
                                       .object()
                                       .value(u"DeviceList"_s)
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(u"Settings"_s)
                                       .toObject()
                                       .value(u"Cameras"_s)
                                       .toArray();
        ASSERT_EQ(cameras.size(), made.size()) << written.constData();
        const QUrl stored(cameras.last().toObject().value(u"CameraURL"_s).toString());
        EXPECT_EQ(stored.userName(), u"zelpt"_s);
        EXPECT_TRUE(stored.password().isEmpty());
        EXPECT_EQ(stored.port(), camera.port());
        EXPECT_EQ(secrets.read(cameraPasswordKey(record->GUID, stored.toString())), QString::fromLatin1(round.password));
    }

    // Read back, each camera has its whole address again.
    Preferences back;
    ASSERT_EQ(back.load(folder.filePath(u"prefs.json"_s)), Preferences::Loaded);
    ASSERT_EQ(back.DeviceList.size(), 1);
    ASSERT_EQ(back.DeviceList.first()->Cameras.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto& readBack = back.DeviceList.first()->Cameras.at(i);
        EXPECT_EQ(readBack->GUID, made.at(i)->GUID);
        EXPECT_EQ(readBack->json.value(u"CameraURL"_s), made.at(i)->json.value(u"CameraURL"_s));
    }
}

} // namespace
