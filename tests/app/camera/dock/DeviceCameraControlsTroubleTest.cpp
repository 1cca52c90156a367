// A network camera's panel when the camera fails it: the server goes away
// and comes back, it states a picture far above the download limit, it asks
// for a login the record lacks. Each time the panel says what is true and
// nothing asks the camera for ever.
#include "CameraPanelRig.h"
#include "CamerasDockFixture.h" // whileModal
#include "Screenshots.h"

#include "app/camera/CameraMessageBoxes.h"

#include "camera/CameraPasswordDialog.h"

#include "base/SecretStore.h"
#include "workers/HTTPVisionWorker.h"
#include "device/CameraLogins.h"
#include "document/ProjectDocument.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The texts of the placeholder frames a player shows, in order.
struct ShownTexts {
    explicit ShownTexts(Vision::StreamPlayer& player)
    {
        connection = QObject::connect(&player, &Vision::StreamPlayer::visionFrameReady, [this](VisionFrame f) {
            if (f && f->placeholder)
                texts.append(f->text);
        });
    }
    ~ShownTexts() { QObject::disconnect(connection); }
    QStringList texts;
    QMetaObject::Connection connection;
};

class DeviceCameraControlsTroubleTest : public CameraPanelRig
{
protected:
    void SetUp() override
    {
        CameraPanelRig::SetUp();
        setSecretStore(&secrets);
    }
    void TearDown() override
    {
        CameraPanelRig::TearDown();
        setSecretStore(nullptr);
    }
    // The network camera's panel, opened (its preview shown, its stream running).
    DeviceCameraControls& openNetworkPanel()
    {
        DeviceCameraControls& panel = addPanel(netCamera);
        panel.minimiseButton()->click();
        return panel;
    }
    QString connectionTip(const DeviceCameraControls& panel) const { return panel.connectionIndicator()->toolTip(); }
    // The requests of the path stay as they are for longer than a retry takes.
    bool askedNoMore(const QByteArray& path)
    {
        const int asked = mjpeg.requestCount(path);
        QTest::qWait(2 * HTTPVisionWorker::minimumStartRetryMs);
        return mjpeg.requestCount(path) == asked;
    }

    InMemorySecretStore secrets; // as a run without keyring keeps them
};

} // namespace

// The camera's server stops: within 3 s the panel says "Stream lost,
// retrying" in place of the frozen frame, its dot is no longer green and a
// capture says it cannot capture; when the server is back the picture is too.
TEST_F(DeviceCameraControlsTroubleTest, AStoppedServerShowsTheStreamLostAndARestartResumes)
{
    DeviceCameraControls& panel = openNetworkPanel();
    ASSERT_TRUE(waitConnected(panel));
    Vision::StreamPlayer& player = *panel.streamPlayer();
    {
        LiveFrames frames(player);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count >= 2; }, waitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.streamDot()->isVisible(); }, waitMs));
    EXPECT_EQ(panel.streamDot()->toolTip(), u"Streaming"_s);

    ShownTexts shown(player);
    const int shapesBefore = window->document()->ShapeCount();
    mjpeg.hangUp();
    {
        // A capture asked as the server goes: whether it comes before the loss
        // is known or waits for a frame, it ends saying it cannot capture.
        CameraMessageBoxes boxes;
        bool completed = false;
        panel.CaptureImage(false, [&] { completed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, waitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, waitMs));
        EXPECT_TRUE(boxes.shown.first().startsWith(u"Cannot Capture | The camera's stream is lost"_s))
            << boxes.shown.join('\n').toStdString();
        EXPECT_FALSE(panel.isUpdating());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isStreamLost(); }, 3000)) << "lost within 3 s";
    EXPECT_EQ(window->document()->ShapeCount(), shapesBefore) << "nothing captured";
    EXPECT_TRUE(shown.texts.contains(u"Stream lost, retrying"_s)) << shown.texts.join('|').toStdString();
    EXPECT_EQ(player.state(), Vision::ConnectionState::Connected) << "the camera is asked again, not dropped";
    EXPECT_FALSE(panel.streamDot()->isVisible()) << "no green dot on a frozen frame";
    EXPECT_TRUE(panel.connectionIndicator()->isChecked());
    EXPECT_EQ(connectionTip(panel), u"Stream lost, retrying"_s);
    EXPECT_FALSE(panel.captureRawButton()->isEnabled());
    EXPECT_TRUE(panel.captureRawButton()->toolTip().startsWith(u"Stream lost, retrying"_s));
    QTest::qWait(100); // the placeholder drawn
    EXPECT_TRUE(saveScreenshot(*column, u"camera-panel-stream-lost"_s));
    {
        CameraMessageBoxes boxes;
        bool completed = false;
        panel.CaptureImage(false, [&] { completed = true; });
        EXPECT_TRUE(completed) << "nothing waits for a lost stream";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, waitMs));
        EXPECT_TRUE(boxes.shown.first().startsWith(u"Cannot Capture |"_s));
    }

    ASSERT_TRUE(mjpeg.comeBack());
    LiveFrames back(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.count >= 2; }, waitMs));
    EXPECT_FALSE(player.isStreamLost());
    EXPECT_EQ(connectionTip(panel), u"Connected"_s);
    EXPECT_TRUE(panel.captureRawButton()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.streamDot()->isVisible(); }, waitMs));
}

// A camera that states a picture of 2^63 - 1 bytes is stopped with that
// said, and not asked again until the user asks.
TEST_F(DeviceCameraControlsTroubleTest, APictureAboveTheDownloadLimitStopsTheCameraWithItsReason)
{
    FakeMjpegCamera::Stream hostile;
    hostile.contentLengthText = "9223372036854775807";
    hostile.partBytes = 64;
    mjpeg.setStream("/hostile", hostile);
    netCamera->json.insert(u"CameraURL"_s, mjpeg.url("/hostile"));
    DeviceCameraControls& panel = addPanel(netCamera);
    Vision::StreamPlayer& player = *panel.streamPlayer();
    ShownTexts shown(player);
    const QString reason = u"Camera stopped: a picture above the download limit"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.connectionStateText() == reason; }, waitMs));
    EXPECT_EQ(player.state(), Vision::ConnectionState::Disconnected);
    EXPECT_TRUE(shown.texts.contains(reason)) << shown.texts.join('|').toStdString();
    EXPECT_EQ(connectionTip(panel), reason);
    EXPECT_TRUE(askedNoMore("/hostile"));
    EXPECT_EQ(mjpeg.requestCount("/hostile"), 1);
    // Opening the panel is the user asking: the camera is tried once more.
    panel.minimiseButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mjpeg.requestCount("/hostile") == 2; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.connectionStateText() == reason; }, waitMs));
    EXPECT_TRUE(askedNoMore("/hostile"));
}

// A camera that wants a password the record does not have (a keyring-less
// restart kept only the user name): "Password needed" and one request, not
// "Connecting..." and a retry twice a second; the panel's button asks for
// the password, the camera then streams, and the user is told the password
// cannot be kept past this run.
TEST_F(DeviceCameraControlsTroubleTest, ARefusedLoginAsksForThePasswordAndConnectsWithIt)
{
    mjpeg.setLogin("viewer:s3cret");
    QString address = mjpeg.url("/stream");
    netCamera->json.insert(u"CameraURL"_s, address.replace(u"http://"_s, u"http://viewer@"_s));
    DeviceCameraControls& panel = addPanel(netCamera);
    Vision::StreamPlayer& player = *panel.streamPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.needsPassword(); }, waitMs));
    EXPECT_EQ(player.connectionStateText(), u"Password needed"_s);
    EXPECT_EQ(connectionTip(panel), u"Password needed"_s);
    EXPECT_TRUE(askedNoMore("/stream"));
    const int refused = mjpeg.refusals("/stream");
    EXPECT_LE(refused, 2) << "one start: without login, and the toolkit's second try";
    ASSERT_NE(panel.passwordButton(), nullptr);
    EXPECT_TRUE(panel.passwordButton()->isVisible()) << "shown on a minimised panel too";
    EXPECT_TRUE(saveScreenshot(*column, u"camera-panel-password-needed"_s));
    panel.minimiseButton()->click(); // opened, the panel waits for the password
    EXPECT_TRUE(askedNoMore("/stream"));
    EXPECT_EQ(mjpeg.refusals("/stream"), refused);

    // The button's dialog, typed into as a user does.
    CameraMessageBoxes boxes;
    const bool asked = whileModal<CameraPasswordDialog>([&] { panel.passwordButton()->click(); },
                                                        [](CameraPasswordDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(u"cameraUserName"_s)->text(), u"viewer"_s);
        auto* secret = dialog.findChild<QLineEdit*>(u"cameraPassword"_s);
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        QTest::keyClicks(secret, u"s3cret"_s);
        dialog.accept();
    });
    ASSERT_TRUE(asked);
    ASSERT_TRUE(waitConnected(panel));
    EXPECT_TRUE(mjpeg.logins("/stream").contains("viewer:s3cret"));
    EXPECT_FALSE(panel.passwordButton()->isVisible());
    EXPECT_EQ(boxes.shown.value(0).section(u" | "_s, 0, 0), u"Password Not Kept"_s)
        << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(secrets.read(cameraPasswordKey(netCamera->GUID, mjpeg.url("/stream"))), std::optional(u"s3cret"_s));
}
