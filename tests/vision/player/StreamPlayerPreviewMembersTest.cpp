// What the new-camera wizard's previews ask of the player: the undistortion
// job, the screen pixel density and the same-device mark of its stream.
#include "player/StreamPlayer.h"

#include "frames/VisionFrameData.h"
#include "streams/CalibratedStream.h"

#include "PlayerWatch.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Vision;

namespace {

FakeCaptureBackend::Camera membersCamera(const QString& id)
{
    return FakeCaptureBackend::camera(id, id, "NV12", QSize(64, 48), 30);
}

VisionFrame membersFrame()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 220));
    return VisionFrame(std::make_shared<VisionFrameData>(picture));
}

class StreamPlayerPreviewMembers : public ::testing::Test
{
protected:
    StreamPlayerPreviewMembers() : rig({membersCamera("usb-front"), membersCamera("usb-back")}), player(rig.service, nullptr)
    {
        player.setCamera(usbRecord());
    }
    // Through Connecting to Connected, also when it was already connected to the same device.
    bool connectTo(const QString& id)
    {
        QList<ConnectionState> states;
        QObject receiver;
        QObject::connect(&player, &StreamPlayer::connectionStateChanged, &receiver,
                         [&](ConnectionState state) { states.append(state); });
        player.requestSourceChange(usbTarget(id));
        const bool connected = QTest::qWaitFor(
            [&] { return states.contains(ConnectionState::Connecting) && states.last() == ConnectionState::Connected; },
            playerWaitMs);
        return connected && player.currentTarget().id == id;
    }

    UsbCameraRig rig;
    StreamPlayer player;
};

TEST_F(StreamPlayerPreviewMembers, UndistortionWithoutAStreamReturnsAFreshFlagAndNeverCallsBack)
{
    ASSERT_EQ(player.stream(), nullptr);
    int called = 0;
    const Cancellable first = player.undistortAsync(membersFrame(), [&](QImage) { ++called; });
    const Cancellable second = player.undistortAsync(membersFrame(), [&](QImage) { ++called; });
    EXPECT_FALSE(first.isCancelled());
    first.cancel();
    EXPECT_FALSE(second.isCancelled()) << "each call a flag of its own";
    QTest::qWait(50);
    EXPECT_EQ(called, 0);
}

TEST_F(StreamPlayerPreviewMembers, UndistortionGoesToTheStreamAndComesBackOnThisThread)
{
    ASSERT_TRUE(rig.listed);
    ASSERT_TRUE(connectTo("usb-front"));
    std::optional<QImage> result;
    const Cancellable job = player.undistortAsync(membersFrame(), [&](QImage picture) { result = picture; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, playerWaitMs));
    EXPECT_FALSE(job.isCancelled());
    // Uncalibrated: the frame's own picture.
    EXPECT_EQ(result->size(), QSize(64, 48));
    EXPECT_EQ(result->pixelColor(10, 10), QColor(30, 140, 220));

    // A cancelled job delivers nothing.
    bool late = false;
    player.undistortAsync(membersFrame(), [&](QImage) { late = true; }).cancel();
    QTest::qWait(100);
    EXPECT_FALSE(late);
}

TEST_F(StreamPlayerPreviewMembers, PixelRatioIsKeptForTheCurrentStreamAndTheNextOnes)
{
    EXPECT_EQ(player.devicePixelRatio(), 1.0);
    player.setDevicePixelRatio(2.0);
    EXPECT_EQ(player.devicePixelRatio(), 2.0);
    ASSERT_TRUE(rig.listed);
    ASSERT_TRUE(connectTo("usb-front"));
    ASSERT_NE(player.stream(), nullptr);
    EXPECT_EQ(player.stream()->devicePixelRatio(), 2.0) << "a stream made after the call";
    player.setDevicePixelRatio(1.5);
    EXPECT_EQ(player.stream()->devicePixelRatio(), 1.5);
}

TEST_F(StreamPlayerPreviewMembers, SameDeviceMarkIsSetForTheDeviceUsedBeforeUntilReset)
{
    player.resetSameDeviceMark(); // no stream: nothing to clear
    ASSERT_TRUE(rig.listed);
    ASSERT_TRUE(connectTo("usb-front"));
    EXPECT_FALSE(player.stream()->hasSameDeviceMark()) << "no device was used before";

    ASSERT_TRUE(connectTo("usb-front"));
    EXPECT_TRUE(player.stream()->hasSameDeviceMark());
    player.resetSameDeviceMark();
    EXPECT_FALSE(player.stream()->hasSameDeviceMark());

    ASSERT_TRUE(connectTo("usb-back"));
    EXPECT_FALSE(player.stream()->hasSameDeviceMark()) << "another device";
    // Back to the device just used, after a disconnection in between.
    player.requestDisconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Disconnected; }, playerWaitMs));
    ASSERT_TRUE(connectTo("usb-back"));
    EXPECT_TRUE(player.stream()->hasSameDeviceMark());
}

} // namespace
