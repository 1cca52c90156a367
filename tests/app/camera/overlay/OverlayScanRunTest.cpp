#include "camera/overlay/HeadCaptureMove.h"
#include "camera/overlay/OverlayScanRun.h"
#include "camera/overlay/StillCapture.h"

#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"
#include "SyntheticTruthRecords.h"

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
#include <opencv2/imgproc.hpp>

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
        camera->setMountType(2);
        camera->addCalibration(lensCalibrationRecord(SyntheticLens::plainSmall(), u"Plain"_s));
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

// The plain lens of the fixture's calibration, looking straight down 200 mm
// from the head (0.625 mm a pixel).
SyntheticCameraScene headScene()
{
    SyntheticCameraScene scene(SyntheticLens::plainSmall(), cv::Size2d(400, 300));
    // A ramp across the bed: 60 mm further right is 27 grey levels lighter.
    cv::Mat& bed = scene.bed();
    for (int x = 0; x < bed.cols; ++x)
        bed.col(x).setTo(cv::Scalar(40 + x * 180 / bed.cols));
    scene.mountOnHead(cv::Point2d(0, 0), 200.0);
    return scene;
}

double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    return cv::mean(difference)[0];
}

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

TEST_F(OverlayScanRunTest, EveryLayerShowsTheBedUnderTheHeadAtItsStop)
{
    // The camera rides on the head: its frames show the bed where the fake's head is.
    auto scene = std::make_shared<SyntheticCameraScene>(headScene());
    FakeGcodeController* machine = &fake;
    rig.backend->setFrameMaker([scene, machine](const CaptureMode& mode, quint32 number) {
        const std::array<double, 3> at = machine->headPosition();
        scene->moveHead(cv::Point2d(at[0], at[1]));
        return SyntheticCameraScene::framesOf(scene->render())(mode, number);
    });
    // Frames filled before the head arrived are let pass; the luminance keeps the frames' own grey.
    camera->json.insert(u"CameraWarmUpFrames"_s, 4);
    prefs.ColorCameraView = false;
    OverlayScanRun run(&context.parent, steps());
    QList<cv::Mat> tiles;
    run.run(threeStops, [&](cv::Mat image, cv::Mat, QRect, int, Point2) {
        cv::Mat grey = image;
        if (image.channels() == 4)
            cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        tiles.append(grey);
    });
    ASSERT_EQ(tiles.size(), 3);
    SyntheticCameraScene truth = headScene();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            truth.moveHead(cv::Point2d(threeStops[j].x, threeStops[j].y));
            const double difference = meanDifference(tiles[i], truth.render());
            SCOPED_TRACE(testing::Message() << "tile " << i << " against the view from stop " << j << ": " << difference);
            if (i == j)
                EXPECT_LT(difference, 3.0);
            else
                EXPECT_GT(difference, 12.0);
        }
    }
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
