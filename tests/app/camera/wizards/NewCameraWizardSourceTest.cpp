#include "NewCameraWizardTestRig.h"
#include "Screenshots.h"
#include "widgets/AspectQLabel.h"
#include "MessageCapture.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "sources/VisionSourceList.h"
#include "streams/CalibratedStream.h"
#include "workers/VisionWorker.h"
#include "cameras/VisionDevice.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The source page of a new camera, on a service with two USB cameras of
// which the device's other camera uses the second.
class NewCameraWizardSourceTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardSourceTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"NV12"_s, QSize(640, 360), 30),
                              FakeCaptureBackend::camera(u"usb-b"_s, u"Other"_s, u"MJPG"_s, QSize(640, 360), 30)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        auto other = std::make_shared<UserDeviceCamera>();
        other->setCameraType(CameraUsb);
        other->setLastCamera(u"usb-b"_s, u"Other"_s);
        wizard->setOtherCameras({other});
        showWizard();
    }
    // A new camera of the type on the source page; edit runs on its record first.
    void enterSourcePage(int type, const std::function<void(UserDeviceCamera&)>& edit = {})
    {
        wizard->createNewCamera(type);
        if (edit)
            edit(*player->cameraRecord());
        wizard->next();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    }
    QStringList comboTexts() const
    {
        QStringList texts;
        auto* box = child<QComboBox>("findSourceComboBox");
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    bool waitForState(Vision::ConnectionState state) const
    {
        return QTest::qWaitFor([&] { return player->state() == state; }, UsbCameraRig::waitMs);
    }
    static QImage iconImage(const char* path)
    {
        return QIcon(QString::fromLatin1(path)).pixmap(64, 64).toImage();
    }
    QImage statusIcon() const { return child<QLabel>("findSourceStatusIcon")->pixmap().toImage(); }
    QString infoText() const { return child<QTextBrowser>("findSourceInfoText")->toPlainText(); }
};

TEST_F(NewCameraWizardSourceTest, UsbSourceIsListedChosenAndConnected)
{
    enterSourcePage(CameraUsb);
    // The other camera's device is left out; nothing is chosen yet.
    EXPECT_EQ(comboTexts(), (QStringList{u"None"_s, u"Bench Cam Pro"_s}));
    EXPECT_EQ(child<QComboBox>("findSourceComboBox")->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>("findSourceStatusText")->text(), u"Disconnected"_s);
    EXPECT_EQ(statusIcon(), iconImage(":/res/icons/icoAlertCritical64.png"));
    EXPECT_EQ(infoText(), u"Please select the desired source from the above sources list."_s);
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);

    QSignalSpy states(player.get(), &Vision::StreamPlayer::connectionStateChanged);
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    const auto record = player->cameraRecord();
    EXPECT_EQ(record->LastCamera, u"usb-a"_s);
    EXPECT_EQ(record->LastCameraName, u"Bench Cam Pro"_s);
    EXPECT_EQ(record->DisplayName, u"Overhead - Bench Cam Pro"_s);
    EXPECT_EQ(child<QLineEdit>("camNameEditText")->text(), u"Overhead - Bench Cam Pro"_s);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first().first().value<Vision::ConnectionState>(), Vision::ConnectionState::Connecting);
    EXPECT_EQ(statusIcon(), iconImage(":/res/icons/icoAlertTick64.png"));
    EXPECT_EQ(child<QLabel>("findSourceStatusText")->text(), player->connectionStateText().section(u'(', 0, 0).trimmed());
    // The live picture of the camera.
    ASSERT_NE(wizard->findSourcePreview(), nullptr);
    // The camera's picture, not the black status picture of the connection.
    const auto live = [&] {
        const QImage shown = wizard->findSourcePreview()->pixmap().toImage();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 3) != QColor(Qt::black);
    };
    EXPECT_TRUE(QTest::qWaitFor(live, UsbCameraRig::waitMs));
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardFindSourceLive"_s));

    // "None" drops the stream and asks for a source again.
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(0);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Disconnected));
    EXPECT_EQ(child<QComboBox>("findSourceFpsComboBox")->count(), 0);
    EXPECT_EQ(infoText(), u"Please select the desired source from the above sources list."_s);
    // A later change of the camera list does not choose it again.
    EXPECT_TRUE(record->LastCamera.isEmpty());
    emit rig.service.sources().deviceChange();
    EXPECT_EQ(child<QComboBox>("findSourceComboBox")->currentIndex(), 0);
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);
}

TEST_F(NewCameraWizardSourceTest, TypedNameIsKeptWhenAnotherSourceIsChosen)
{
    enterSourcePage(CameraUsb);
    auto* name = child<QLineEdit>("camNameEditText");
    name->clear();
    QTest::keyClicks(name, u"Bench"_s);
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    EXPECT_EQ(player->cameraRecord()->DisplayName, u"Bench"_s);
    EXPECT_EQ(name->text(), u"Bench"_s);
    EXPECT_EQ(player->cameraRecord()->LastCamera, u"usb-a"_s);
}

TEST_F(NewCameraWizardSourceTest, UsbRecordWithoutDeviceNameIsNamedByItsMountOnly)
{
    enterSourcePage(CameraUsb);
    EXPECT_EQ(wizard->defaultCameraName(), u"Overhead -"_s);
}

TEST_F(NewCameraWizardSourceTest, NetworkRecordWithAnAddressStartsItsStream)
{
    enterSourcePage(CameraHttp, [](UserDeviceCamera& record) {
        record.json.insert(u"CameraURL"_s, u"http://127.0.0.1:9/stream"_s);
        record.json.insert(u"CameraURLRate"_s, 12.7);
    });
    EXPECT_EQ(child<QLineEdit>("findSourceIPAddress")->text(), u"http://127.0.0.1:9/stream"_s);
    EXPECT_EQ(child<QSpinBox>("findSourceHttpFpsSpinBox")->value(), 12);
    EXPECT_NE(player->state(), Vision::ConnectionState::Disconnected);
    EXPECT_EQ(player->currentTarget().id, u"http://127.0.0.1:9/stream"_s);
}

TEST_F(NewCameraWizardSourceTest, NetworkRecordWithoutAnAddressAsksForOne)
{
    enterSourcePage(CameraHttp);
    EXPECT_TRUE(child<QLineEdit>("findSourceIPAddress")->text().isEmpty()) << "the form's http:// is replaced";
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);
    EXPECT_EQ(infoText(), u"Please enter the URL for your Network Camera."_s);
    EXPECT_EQ(child<QSpinBox>("findSourceHttpFpsSpinBox")->value(), 15);
}

// An address nothing streams from is said to be silent when it is well
// formed, and invalid only when it is not one.
TEST_F(NewCameraWizardSourceTest, NetworkAddressWithNothingListeningIsNotCalledInvalid)
{
    const std::pair<QString, QString> cases[] = {
        {u"http://127.0.0.1:9/stream"_s, u"Nothing answered at this URL yet."_s},
        {u"https://127.0.0.1:9/"_s, u"Nothing answered at this URL yet."_s},
        {u"camera.local/stream"_s, u"URL seems to be invalid."_s},
        {u"http://exa mple:9/"_s, u"URL seems to be invalid."_s},
    };
    enterSourcePage(CameraHttp);
    auto* field = child<QLineEdit>("findSourceIPAddress");
    for (const auto& [address, said] : cases) {
        SCOPED_TRACE(address.toStdString());
        field->setText(address);
        emit field->editingFinished();
        EXPECT_TRUE(infoText().contains(said)) << infoText().toStdString();
    }
}

TEST_F(NewCameraWizardSourceTest, NetworkAddressWithALoginShowsNoPassword)
{
    enterSourcePage(CameraHttp, [](UserDeviceCamera& record) {
        record.json.insert(u"CameraURL"_s, u"http://admin:secret@127.0.0.1:9/stream"_s);
    });
    EXPECT_FALSE(child<QLineEdit>("findSourceIPAddress")->text().contains(u"secret"_s));
    EXPECT_FALSE(infoText().contains(u"secret"_s));
}

TEST_F(NewCameraWizardSourceTest, ModesOfTheFirstResolutionFillBothModeCombos)
{
    enterSourcePage(CameraUsb);
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    EXPECT_FALSE(child<QComboBox>("findSourceFpsComboBox")->property("fpsInitialized").toBool());
    const QList<Vision::ModeInfo> modes{{0, QSize(1920, 1080), 30, u"MJPG"_s},
                                        {1, QSize(1920, 1080), 60, u"MJPG"_s},
                                        {2, QSize(1280, 720), 30, u"MJPG"_s}};
    emit player->modesAvailable(modes, 2);
    for (const char* name : {"findSourceFpsComboBox", "fpsComboBox"}) {
        SCOPED_TRACE(name);
        auto* box = child<QComboBox>(name);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), u"1920x1080 MJPG @ 30.0 fps"_s);
        EXPECT_EQ(box->itemText(1), u"1920x1080 MJPG @ 60.0 fps"_s);
        EXPECT_EQ(box->currentIndex(), 0) << "the current mode was left out";
        EXPECT_TRUE(box->property("fpsInitialized").toBool());
    }
    emit player->modesAvailable(modes, 1);
    EXPECT_EQ(child<QComboBox>("fpsComboBox")->currentIndex(), 1);
}

TEST_F(NewCameraWizardSourceTest, UnpluggedCameraIsWaitedForAndReconnectedWhenItComesBack)
{
    enterSourcePage(CameraUsb);
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    rig.backend->unplug(u"usb-a"_s);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::WaitingForDevice));
    EXPECT_EQ(child<QLabel>("findSourceStatusText")->text(), player->connectionStateText().section(u'(', 0, 0).trimmed());
    EXPECT_NE(statusIcon(), iconImage(":/res/icons/icoAlertTick64.png"));
    rig.backend->plug(FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"NV12"_s, QSize(640, 360), 30));
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    // The list's own change comes later and finds the stream running: nothing more.
    QSignalSpy states(player.get(), &Vision::StreamPlayer::connectionStateChanged);
    emit rig.service.sources().deviceChange();
    EXPECT_EQ(player->state(), Vision::ConnectionState::Connected);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(statusIcon(), iconImage(":/res/icons/icoAlertTick64.png"));
    EXPECT_EQ(comboTexts(), (QStringList{u"None"_s, u"Bench Cam Pro"_s}));
    EXPECT_EQ(child<QComboBox>("findSourceComboBox")->currentIndex(), 1);
}

TEST_F(NewCameraWizardSourceTest, CameraPluggedBackWhileTheStreamWaitsForItIsReconnectedOnTheListsChange)
{
    // The camera set up before is gone when the page opens: the stream waits for it.
    rig.backend->unplug(u"usb-a"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.device(u"usb-a"_s)->worker()->isAvailable(); }, UsbCameraRig::waitMs));
    enterSourcePage(CameraUsb, [](UserDeviceCamera& record) { record.setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s); });
    ASSERT_TRUE(waitForState(Vision::ConnectionState::WaitingForDevice));
    EXPECT_EQ(comboTexts(), (QStringList{u"None"_s, u"Bench Cam Pro (disconnected)"_s}));

    MessageCapture log;
    rig.backend->plug(FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"NV12"_s, QSize(640, 360), 30));
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    const QStringList lines = log.messages();
    const qsizetype reappeared =
        lines.indexOf(u"[DeviceChange] Camera reappeared while WaitingForDevice - reconnecting"_s);
    ASSERT_GE(reappeared, 0) << lines.join(u'\n').toStdString();
    EXPECT_LT(reappeared, lines.indexOf(u"[StreamPlayer] State: Connected"_s));
    // The wizard's reconnection came first: the player's own watch of the list did not run.
    EXPECT_FALSE(lines.join(u'\n').contains(u"hotplug: device appeared"_s));
    EXPECT_EQ(comboTexts(), (QStringList{u"None"_s, u"Bench Cam Pro"_s}));
    EXPECT_EQ(statusIcon(), iconImage(":/res/icons/icoAlertTick64.png"));
}

TEST_F(NewCameraWizardSourceTest, CameraGoneWhileTheStreamIsDisconnectingIsForcedToDisconnected)
{
    enterSourcePage(CameraUsb);
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    rig.backend->unplug(u"usb-a"_s);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::WaitingForDevice));
    player->requestDisconnect();
    ASSERT_EQ(player->state(), Vision::ConnectionState::Disconnecting);

    // The list's change for the unplugged camera, before the stop has come back.
    MessageCapture log;
    emit rig.service.sources().deviceChange();
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);
    EXPECT_TRUE(log.messages().contains(
        u"[DeviceChange] Camera disappeared while Disconnecting - forcing state to Disconnected"_s))
        << log.messages().join(u'\n').toStdString();
    // The stop's own completion, arriving later, is ignored.
    QTest::qWait(VisionSourceList::delay * 2);
    EXPECT_NE(player->state(), Vision::ConnectionState::Disconnecting);
}

TEST_F(NewCameraWizardSourceTest, EditingAnAddressClearsTheStreamsSameDeviceMark)
{
    enterSourcePage(CameraUsb);
    auto* box = child<QComboBox>("findSourceComboBox");
    box->setCurrentIndex(1);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    box->setCurrentIndex(0);
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Disconnected));
    box->setCurrentIndex(1); // the device of the connection before
    ASSERT_TRUE(waitForState(Vision::ConnectionState::Connected));
    ASSERT_NE(player->stream(), nullptr);
    EXPECT_TRUE(player->stream()->hasSameDeviceMark());
    for (const char* name : {"findSourceIPAddress", "sourceIPAddress"}) {
        SCOPED_TRACE(name);
        player->stream()->setSameDeviceMark(true);
        emit child<QLineEdit>(name)->textEdited(u"http://127.0.0.1:9/"_s);
        EXPECT_FALSE(player->stream()->hasSameDeviceMark());
    }
}

TEST_F(NewCameraWizardSourceTest, TypedAddressIsStoredAndOpenedButNeverLoggedOrShownWithItsPassword)
{
    enterSourcePage(CameraHttp);
    const QString address = u"http://admin:secret@127.0.0.1:9/stream"_s;
    for (const char* name : {"findSourceIPAddress", "sourceIPAddress"}) {
        SCOPED_TRACE(name);
        auto* field = child<QLineEdit>(name);
        MessageCapture log;
        field->setText(address);
        emit field->editingFinished();
        EXPECT_EQ(player->cameraRecord()->json.value(u"CameraURL"_s).toString(), address);
        EXPECT_EQ(player->currentTarget().id, address);
        EXPECT_FALSE(field->text().contains(u"secret"_s));
        EXPECT_TRUE(field->text().contains(u"127.0.0.1:9/stream"_s));
        const QString lines = log.messages().join(u'\n');
        EXPECT_TRUE(lines.contains(u"NewCameraWizard: IP Address editing finished with text"_s));
        EXPECT_FALSE(lines.contains(u"secret"_s)) << lines.toStdString();

        // Committing the masked text again keeps the stored password.
        emit field->editingFinished();
        EXPECT_EQ(player->cameraRecord()->json.value(u"CameraURL"_s).toString(), address);
    }
    EXPECT_FALSE(infoText().contains(u"secret"_s));
}

} // namespace
