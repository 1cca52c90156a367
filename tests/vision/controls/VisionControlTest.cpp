#include "controls/VisionControl.h"

#include "cameras/VisionDevice.h"
#include "sources/HTTPVisionDeviceSource.h"

#include "FakeMjpegCamera.h"
#include "MessageCapture.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

ControlState control(double min, double max, double def, double value, bool hasAuto = false)
{
    return {true, true, hasAuto, def, min, max, 1, value, false};
}

FakeCaptureBackend::Camera cameraWithControls()
{
    auto camera = FakeCaptureBackend::camera("usb-front", "Front");
    camera.controls.insert(CameraControl::Brightness, control(0, 255, 128, 100));
    camera.controls.insert(CameraControl::Exposure, control(-13, -1, -7, -5, true));
    camera.controls.insert(CameraControl::Zoom, control(100, 400, 100, 150));
    ControlState focus = control(0, 255, 0, 10, true);
    focus.supported = false; // reported without a value
    camera.controls.insert(CameraControl::Focus, focus);
    camera.autoValues.insert(CameraControl::Exposure, -3);
    return camera;
}

class VisionControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.listed);
        device = rig.device("usb-front");
        ASSERT_TRUE(device);
        streamer = rig.streamUntilFrame(device);
        ASSERT_TRUE(streamer);
    }
    void TearDown() override
    {
        if (streamer)
            streamer->stop();
    }
    // Waits until the fake has recorded count writes in all.
    bool waitForWrites(int count)
    {
        return QTest::qWaitFor([&] { return rig.backend->controlWrites().size() >= count; }, UsbCameraRig::waitMs);
    }

    UsbCameraRig rig{{cameraWithControls()}};
    std::shared_ptr<VisionDevice> device;
    std::shared_ptr<VisionStreamer> streamer;
};

} // namespace

TEST_F(VisionControlTest, ConnectsToTheRunningModesControls)
{
    VisionControl controls;
    ASSERT_TRUE(controls.connectToStream(device));
    EXPECT_EQ(controls.findProperties(), (QList<int>{1, 3, 6})) << "exposure, zoom, brightness; focus has no value";
    const CameraControlProperty brightness = controls.propertyInfo(6);
    EXPECT_TRUE(brightness.supported);
    EXPECT_EQ(brightness.maximum, 255);
    EXPECT_EQ(brightness.defaultValue, 128);
    EXPECT_TRUE(controls.hasAuto(1));
    EXPECT_EQ(controls.currentValue(3), 150);

    const CameraControlProperty focus = controls.propertyInfo(2);
    EXPECT_FALSE(focus.supported);
    EXPECT_EQ(focus.minimum, 0);
    EXPECT_EQ(focus.maximum, 100);
    EXPECT_EQ(focus.defaultValue, 50);
}

TEST_F(VisionControlTest, ChangesReachTheCameraOnce)
{
    VisionControl controls;
    ASSERT_TRUE(controls.connectToStream(device));
    controls.setValue(6, 200);
    ASSERT_TRUE(waitForWrites(1));
    controls.setValue(6, 200); // the same value again
    QTest::qWait(200);
    EXPECT_EQ(rig.backend->controlWrites(), QStringList{"brightness value 200"});
    EXPECT_EQ(controls.currentValue(6), 200);

    bool refreshed = false;
    QObject::connect(&controls, &VisionControl::hardwarePropertiesRefreshed, [&refreshed] { refreshed = true; });
    controls.setAuto(1, true);
    ASSERT_TRUE(QTest::qWaitFor([&refreshed] { return refreshed; }, UsbCameraRig::waitMs));
    EXPECT_EQ(rig.backend->controlWrites().mid(1), QStringList{"exposure auto 1"});
    EXPECT_TRUE(controls.isAuto(1));
    EXPECT_EQ(controls.currentValue(1), -3) << "the value the automatic mode chose";

    controls.applySettings({{3, {250, true, false}}});
    ASSERT_TRUE(waitForWrites(3));
    EXPECT_EQ(rig.backend->controlWrites().mid(2), QStringList{"zoom value 250"}) << "zoom has no automatic mode";
}

TEST_F(VisionControlTest, ClosingAConnectedSetRestoresTheDefaults)
{
    {
        VisionControl unconnected;
    }
    {
        auto controls = std::make_shared<VisionControl>();
        ASSERT_TRUE(controls->connectToStream(device));
    }
    ASSERT_TRUE(waitForWrites(4));
    QTest::qWait(100);
    EXPECT_EQ(rig.backend->controlWrites(),
              (QStringList{"brightness value 128", "exposure auto 1", "exposure value -7", "zoom value 100"}))
        << "the unconnected set wrote nothing";
}

TEST_F(VisionControlTest, DevicesWithoutCachedControlsGetNoSet)
{
    MessageCapture messages;
    VisionControl controls;
    EXPECT_FALSE(controls.connectToStream({}));

    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    auto network = rig.service.networkSource()->CreateHTTPCamera("HTTP:cam", "Cam", camera.url("/video"), "JPG", 10,
                                                                  20, {});
    EXPECT_FALSE(controls.connectToStream(network));
    EXPECT_FALSE(controls.isConnected());
    const QString all = messages.messages().join('\n');
    EXPECT_TRUE(all.contains("[VisionControl] connectToStream: null device"));
    EXPECT_TRUE(all.contains("[VisionControl] connectToStream: no active stream"));
    rig.service.networkSource()->DestroyCamera(network);
    controls.setValue(6, 1);
    QTest::qWait(100);
    EXPECT_TRUE(rig.backend->controlWrites().isEmpty());
}

// A settings request reaches the worker only while the device runs.
TEST_F(VisionControlTest, SettingsRequestOnAStoppedDeviceNeverAnswers)
{
    streamer->stop();
    streamer.reset();
    bool stopped = false;
    device->stop([&stopped] { stopped = true; });
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped; }, UsbCameraRig::waitMs));
    bool answered = false;
    device->RequestSettings([&answered](VisionCameraSettings) { answered = true; });
    QTest::qWait(200);
    EXPECT_FALSE(answered);
}
