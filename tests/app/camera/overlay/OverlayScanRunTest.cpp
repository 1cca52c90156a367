#include "camera/overlay/HeadCaptureMove.h"
#include "camera/overlay/OverlayScanRun.h"
#include "camera/overlay/StillCapture.h"

#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "document/ProjectDocument.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "streams/CameraTarget.h"

#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"

#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = UsbCameraRig::waitMs;

// A head camera's scan on the fake GRBL machine (its head follows the jogs)
// with the fake USB camera streaming to a calibrated player.
class OverlayScanRunTest : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        fake.followMoves(true);
        context.openProject = &document;
        context.device = &record;
        context.prefsRecord = &prefs;
        connectGrbl();
        calibrate();
        ASSERT_TRUE(rig.listed);
        cv::Mat picture(240, 320, CV_8UC1);
        cv::randu(picture, 0, 255);
        rig.backend->setFrameMaker(SyntheticCameraScene::framesOf(picture));
        Vision::CameraTarget target;
        target.id = target.name = u"usb-head"_s;
        target.kind = Vision::CameraKind::Usb;
        player->requestSourceChange(target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; }, waitMs));
    }
    void TearDown() override
    {
        capture.reset();
        player->shutdownAndWait(5000);
        ConnectedMachine::TearDown();
    }
    void calibrate()
    {
        auto lens = std::make_shared<UserDeviceCameraCalibration>();
        lens->setCalibrationName(u"Plain"_s);
        lens->setCameraSize(QSize(320, 240));
        lens->setCameraMatrix({320, 0, 0, 0, 320, 0, 160, 120, 1});
        lens->setDistortionMatrix({0, 0, 0, 0, 0});
        lens->updateValid();
        camera->setMountType(2);
        camera->addCalibration(lens);
        camera->setSelectedCalibrationName(u"Plain"_s);
        player->setCamera(camera);
        ASSERT_TRUE(player->isCalibrated());
    }
    OverlayScanRun::Steps steps()
    {
        OverlayScanRun::Steps s;
        s.moveHead = [this](Point2 stop, int timeoutMs) { return move.moveHeadForCapture(camera.get(), stop, timeoutMs); };
        s.streamConnected = [this] { return player->state() == Vision::ConnectionState::Connected; };
        s.requestLayers = [this](const Cancellable& cancel, StillCapture::LayerFunction layer, StillCapture::Done done) {
            capture->requestOverlayLayers(
                cancel, true,
                [](const cv::Mat& image, QSize, const cv::Scalar&) -> std::optional<CaptureProjection> {
                    return CaptureProjection{image.clone(), QRect(0, 0, image.cols, image.rows), 1000, Point2()};
                },
                std::move(layer), std::move(done));
        };
        s.scanning = [this](bool on) { scanningFlag = on; };
        return s;
    }

    ProjectDocument document;
    Preferences prefs;
    FakeAppContext context;
    HeadCaptureMove move{context};
    UsbCameraRig rig{{FakeCaptureBackend::camera(u"usb-head"_s, u"Head"_s, u"NV12"_s, QSize(320, 240), 30)}};
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
    std::unique_ptr<StillCapture> capture = std::make_unique<StillCapture>(context, player);
    bool scanningFlag = false;
};

const QList<Point2> threeStops{Point2(100.0f, 200.0f), Point2(160.0f, 200.0f), Point2(220.0f, 200.0f)};

TEST_F(OverlayScanRunTest, EveryStopIsVisitedAndGivesOneLayer)
{
    OverlayScanRun run(&context.parent, steps());
    QList<std::array<double, 3>> headAtLayer;
    const int done = run.run(threeStops, [&](cv::Mat image, cv::Mat mask, QRect, int, Point2) {
        EXPECT_TRUE(scanningFlag);
        EXPECT_EQ(mask.size(), image.size());
        headAtLayer.append(fake.headPosition());
    });
    EXPECT_EQ(done, 3);
    ASSERT_EQ(headAtLayer.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(headAtLayer[i][0], threeStops[i].x);
        EXPECT_DOUBLE_EQ(headAtLayer[i][1], threeStops[i].y);
    }
    EXPECT_FALSE(scanningFlag);
    EXPECT_EQ(run.progress(), nullptr);
    EXPECT_FALSE(run.cancelled());
}

TEST_F(OverlayScanRunTest, CancelDuringTheFirstMoveCapturesNothing)
{
    fake.setMoveDuration(800);
    OverlayScanRun run(&context.parent, steps());
    QTimer::singleShot(150, [&] {
        if (run.progress())
            run.progress()->cancel();
    });
    int layers = 0;
    const int done = run.run(threeStops, [&](cv::Mat, cv::Mat, QRect, int, Point2) { ++layers; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(layers, 0);
    EXPECT_TRUE(run.cancelled());
    EXPECT_FALSE(scanningFlag);
    QTest::qWait(300);
    EXPECT_EQ(layers, 0) << "no layer arrives after the scan";
}

TEST_F(OverlayScanRunTest, AStopWhoseMoveTimesOutEndsTheScanKeepingTheTilesSoFar)
{
    OverlayScanRun run(&context.parent, steps());
    run.laterTimeoutMs = 400;
    int layers = 0;
    const int done = run.run(threeStops, [&](cv::Mat, cv::Mat, QRect, int, Point2) {
        ++layers;
        fake.stallMoves(true); // the next move never arrives
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(layers, 1);
    EXPECT_FALSE(run.cancelled());
    EXPECT_DOUBLE_EQ(fake.headPosition()[0], threeStops[0].x);
}

} // namespace
