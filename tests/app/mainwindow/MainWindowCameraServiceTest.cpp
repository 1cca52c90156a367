// The camera service as the main window starts and ends it. This file
// reaches the camera library's headers (tests/CMakeLists.txt gives it their
// include paths).
#include "app/PreferencesFixture.h"

#include "dialogs/ProgramStatistics.h"
#include "mainwindow/MainWindow.h"
#include "theme/Core_Theme.h"

#include "base/LaserEvent.h"
#include "base/TimeStatisticsReciever.h"
#include "cameras/VisionDevice.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "sources/HTTPVisionDeviceSource.h"

#include "FakeMjpegCamera.h"
#include "FakeVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr int cameraWaitMs = 20000;

// The window made by each case, after the service's USB sources have been
// given to a factory that records the kind the window asks for.
class MainWindowCameraService : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        cameraService().setUsbSourceFactory([this](UsbCapture kind) {
            kinds.append(kind);
            return new FakeVisionDeviceSource(kind == UsbCapture::MediaCapture ? "WinRT" : "Qt6");
        });
    }
    void TearDown() override
    {
        window.reset();
        cameraService().setUsbSourceFactory({});
        PreferencesFixture::TearDown();
    }

    std::unique_ptr<MainWindow> window;
    QList<UsbCapture> kinds;
};

TEST_F(MainWindowCameraService, EachPreferenceLoadRestartsTheServiceWithTheChosenUsbSource)
{
    prefs->UseDefaultCameraCapture = true;
    window = std::make_unique<MainWindow>();
    CameraCap& service = cameraService();
    EXPECT_EQ(kinds, QList<UsbCapture>{UsbCapture::ToolkitMultimedia});
    ASSERT_TRUE(service.platformSource());
    EXPECT_EQ(service.platformSource()->sourceName(), "Qt6");
    EXPECT_TRUE(service.networkSource());
    EXPECT_EQ(service.statistics().get(), &programStatistics().store()) << "the program's store, not one of its own";
    EXPECT_FALSE(service.statisticsTimer());

    prefs->UseDefaultCameraCapture = false;
    sendLaserEvent(LE_ReloadPreferences);
    EXPECT_EQ(kinds, (QList<UsbCapture>{UsbCapture::ToolkitMultimedia, UsbCapture::MediaCapture}));
    ASSERT_EQ(service.sources().sources().size(), 2) << "the earlier sources went";
    EXPECT_EQ(service.platformSource()->sourceName(), "WinRT");
    EXPECT_TRUE(service.networkSource());

    window->close();
    window.reset();
    EXPECT_TRUE(service.sources().sources().isEmpty()) << "closing the window shuts the service down";
    EXPECT_FALSE(service.networkSource());
    EXPECT_FALSE(service.statistics());
}

TEST_F(MainWindowCameraService, ANetworkCamerasBandwidthReachesTheProgramsStatistics)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", FakeMjpegCamera::Stream{});
    window = std::make_unique<MainWindow>();
    CameraCap& service = cameraService();
    ASSERT_TRUE(service.networkSource());
    const auto device = service.networkSource()->CreateHTTPCamera("HTTP:bed", "Bed", camera.url("/video"), "JPG",
                                                                  15, 20, service.statistics());
    ASSERT_TRUE(device);
    device->start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->state() == VisionDevice::State::Running; }, cameraWaitMs));
    statistics::Metric bandwidth;
    for (const auto& metric : programStatistics().store().metrics())
        if (metric->name == "bandwidth/HTTP:bed")
            bandwidth = metric;
    ASSERT_TRUE(bandwidth);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return programStatistics().store().MetricSampleCount(bandwidth).get() > 0; }, cameraWaitMs));
}

} // namespace

TEST_F(MainWindowCameraService, NewCameraStreamsTakeThePreferencesAndTheTheme)
{
    prefs->DarkBackground = true;
    prefs->CameraModeFps = 7;
    prefs->CameraPreviewQuality = 2;
    window = std::make_unique<MainWindow>();
    const StreamAppearance look = cameraService().streamAppearance();
    EXPECT_TRUE(look.darkBackground);
    EXPECT_FLOAT_EQ(look.cameraModeFps, 7);
    EXPECT_EQ(look.previewQuality, 2);
    EXPECT_EQ(look.themeColour, appTheme().workspaceColor(WorkspaceColorRole::GridMajor));
    const Vision::StreamConfig config = Vision::StreamPlayer::createStreamConfig();
    EXPECT_EQ(config.background, (std::array<double, 4>{72, 72, 72, 255}));
    EXPECT_FLOAT_EQ(config.cameraModeRate, 7);

    prefs->DarkBackground = false;
    EXPECT_EQ(Vision::StreamPlayer::createStreamConfig().background, (std::array<double, 4>{248, 248, 248, 255}))
        << "read as each stream is made";
    window.reset();
    EXPECT_FALSE(cameraService().streamAppearance().themeColour.isValid()) << "the window's look goes with it";
}
