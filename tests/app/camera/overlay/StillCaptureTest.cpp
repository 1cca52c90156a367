#include "camera/overlay/CaptureBitmap.h"
#include "camera/overlay/StillCapture.h"

#include "app/context/FakeAppContext.h"

#include "base/RenderPreferences.h"
#include "device/CameraReproject.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "shapes/BitmapShape.h"
#include "streams/CameraTarget.h"
#include "undo/UndoHistory.h"

#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = UsbCameraRig::waitMs;

// A grey picture with a gradient and a bright block, so that a copy that
// lost, flipped or remapped pixels shows it.
cv::Mat testPicture(cv::Size size)
{
    cv::Mat picture(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            picture.at<uchar>(y, x) = uchar((x * 3 + y * 5) % 200 + 20);
    }
    cv::rectangle(picture, cv::Rect(size.width / 8, size.height / 6, size.width / 5, size.height / 4),
                  cv::Scalar(250), cv::FILLED);
    return picture;
}

// The frames carry their number in the luminance (number mod 256), and the
// fake's count of frames made so far is kept.
FakeCaptureBackend::FrameMaker numberedGrey(std::shared_ptr<std::atomic<int>> made)
{
    return [made](const CaptureMode& mode, quint32 number) {
        made->store(int(number));
        const int pixels = mode.size.width() * mode.size.height();
        QByteArray bytes(pixels, char(number % 256));
        bytes.append(QByteArray(pixels / 2, char(128)));
        return bytes;
    };
}

// A camera panel's captures over the fake USB camera on a 800 x 500 mm bed,
// with a project of the test's own.
class StillCaptureTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        setDeviceMirror(false, false);
        device.Width = 800.0f;
        device.Height = 500.0f;
        context.device = &device;
        context.openProject = &document;
        workspaceExtents().workAreaSize = Point2(800.0f, 500.0f);
        camera->setMountType(1);
        player->setCamera(camera);
    }
    void TearDown() override
    {
        capture.reset();
        player->shutdownAndWait(5000);
        context.undo().clear();
        GlobalStateFixture::TearDown();
    }
    void connect(FakeCaptureBackend::FrameMaker frames)
    {
        ASSERT_TRUE(rig.listed);
        rig.backend->setFrameMaker(std::move(frames));
        Vision::CameraTarget target;
        target.id = target.name = u"usb-cam"_s;
        target.kind = Vision::CameraKind::Usb;
        player->requestSourceChange(target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; }, waitMs));
    }
    // A calibration without distortion, so the weight mask fits the frame.
    // k1: the barrel distortion of the lens (0: none).
    void calibrate(QSize size, double k1 = 0.0)
    {
        auto lens = std::make_shared<UserDeviceCameraCalibration>();
        lens->setCalibrationName(u"Plain"_s);
        lens->setCameraSize(size);
        const double f = size.width();
        lens->setCameraMatrix({f, 0, 0, 0, f, 0, size.width() / 2.0, size.height() / 2.0, 1});
        lens->setDistortionMatrix({k1, 0, 0, 0, 0});
        lens->updateValid();
        camera->addCalibration(lens);
        camera->setSelectedCalibrationName(u"Plain"_s);
        player->setCamera(camera);
        ASSERT_TRUE(player->isCalibrated());
    }
    QList<BitmapShape*> bitmaps() const
    {
        QList<BitmapShape*> found;
        for (Shape* shape : document.AllShapes(false)) {
            if (shape->GetType() == ShapeKind::Bitmap)
                found.append(static_cast<BitmapShape*>(shape));
        }
        return found;
    }
    void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->updating(); }, waitMs)); }

    UsbCameraRig rig{{FakeCaptureBackend::camera(u"usb-cam"_s, u"Cam"_s, u"NV12"_s, QSize(1280, 720), 30)}};
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
    UserDevice device;
    ProjectDocument document;
    Preferences prefs;
    FakeAppContext context;
    std::unique_ptr<StillCapture> capture = std::make_unique<StillCapture>(context, player);
};

TEST_F(StillCaptureTest, WhileDisconnectedItLogsTheEarlyExitAndCompletesOnce)
{
    MessageCapture log;
    int completions = 0;
    capture->captureImage(true, [&] { ++completions; });
    QTest::qWait(50);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.messages().contains(u"STREAM: CaptureImage not connected - early exit"_s)) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(capture->updating());
    EXPECT_EQ(document.ShapeCount(), 0);
}

TEST_F(StillCaptureTest, APanelGoneMidCaptureStillCompletesAndAddsNothing)
{
    connect(SyntheticCameraScene::framesOf(testPicture(cv::Size(1280, 720))));
    int still = 0, undistorted = 0, layers = 0;
    capture->captureImage(false, [&] { ++still; });
    capture.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return still == 1; }, waitMs));
    EXPECT_EQ(document.ShapeCount(), 0);

    capture = std::make_unique<StillCapture>(context, player);
    capture->requestUndistortedCameraImage(false, [&](cv::Mat, QSize) { ++layers; }, [&] { ++undistorted; });
    capture.reset();
    QTest::qWait(500);
    EXPECT_EQ(undistorted, 0) << "an undistorted capture's completion needs its panel";
    EXPECT_EQ(layers, 0);
}

TEST_F(StillCaptureTest, OverlayLayersOfADisconnectedCameraCompleteAtOnce)
{
    int completions = 0, layers = 0;
    capture->requestOverlayLayers(
        Cancellable(), true, {}, [&](cv::Mat, cv::Mat, QRect, int, Point2) { ++layers; }, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(layers, 0);
    EXPECT_FALSE(capture->updating());
}

TEST_F(StillCaptureTest, TwoCapturesInARowAddOneQuarterBedBitmapThatUndoRemoves)
{
    const cv::Mat picture = testPicture(cv::Size(1280, 720));
    connect(SyntheticCameraScene::framesOf(picture));
    MessageCapture log;
    int first = 0, second = 0;
    capture->captureImage(false, [&] { ++first; });
    capture->captureImage(false, [&] { ++second; });
    EXPECT_EQ(second, 1) << "the second completes at once";
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(log.messages().contains(u"STREAM: CaptureImage already updating - skipping"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first == 1; }, waitMs));
    EXPECT_FALSE(capture->updating());

    const QList<BitmapShape*> added = bitmaps();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(context.undo().undoText(), captureShapeName);
    const QImage& image = added.first()->sourceImage;
    EXPECT_EQ(image.size(), QSize(1280, 720));
    EXPECT_EQ(image.dotsPerMeterX(), 6400);
    EXPECT_EQ(image.dotsPerMeterY(), 6400);
    const Rect2 bounds = added.first()->Bounds();
    EXPECT_NEAR(bounds.w, 200.0f, 0.01f);
    EXPECT_NEAR(bounds.h, 112.5f, 0.01f);
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, 400.0f, 0.01f);
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, 250.0f, 0.01f);

    context.undo().undo();
    EXPECT_EQ(document.ShapeCount(), 0);
}

TEST_F(StillCaptureTest, AnUndistortedCaptureWithoutCalibrationAddsTheRawLuminance)
{
    ASSERT_FALSE(player->isCalibrated());
    const cv::Mat picture = testPicture(cv::Size(1280, 720));
    connect(SyntheticCameraScene::framesOf(picture));
    bool done = false;
    capture->captureImage(true, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, waitMs));
    ASSERT_EQ(bitmaps().size(), 1);
    const QImage image = bitmaps().first()->sourceImage.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), QSize(1280, 720));
    // On a device that does not mirror, the picture is stored as it came: row 0 at the top.
    const cv::Mat& expected = picture;
    int differing = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 5)
            differing += image.constScanLine(y)[x] != expected.at<uchar>(y, x);
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(StillCaptureTest, AnUndistortedCaptureOfACalibratedCameraIsRemappedByItsLens)
{
    calibrate(QSize(1280, 720), -0.3);
    const cv::Mat picture = testPicture(cv::Size(1280, 720));
    CameraReproject lens = player->lensModel();
    cv::Mat remapped;
    lens.UndistortImage(picture, remapped, StillCapture::backgroundColour(context.preferences()));
    ASSERT_GT(cv::norm(remapped, picture, cv::NORM_L1) / double(picture.total()), 5.0) << "the lens bends the picture";
    connect(SyntheticCameraScene::framesOf(picture));
    bool done = false;
    capture->captureImage(true, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, waitMs));
    ASSERT_EQ(bitmaps().size(), 1);
    const QImage image = bitmaps().first()->sourceImage.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat& expected = remapped; // stored as it came, as above
    double difference = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            difference += std::abs(int(image.constScanLine(y)[x]) - int(expected.at<uchar>(y, x)));
    }
    EXPECT_LT(difference / double(picture.total()), 0.5);
}

TEST(CaptureBitmap, ItsResolutionSpansAQuarterOfTheBedInTheLimitingDirection)
{
    struct Case {
        QSize image;
        Point2 bed;
        int dpm;
    };
    for (const Case& c : {Case{{1280, 720}, {800, 500}, 6400}, Case{{1280, 960}, {800, 500}, 7680},
                          Case{{640, 480}, {400, 300}, 6400}, Case{{1280, 720}, {0, 500}, 0},
                          Case{{1280, 720}, {800, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height() << " on " << c.bed.x << "x"
                                        << c.bed.y);
        EXPECT_EQ(captureDotsPerMetre(c.image, c.bed), c.dpm);
    }
}

TEST_F(StillCaptureTest, AWorkspaceWithoutABedSizeAddsNoCapture)
{
    workspaceExtents().workAreaSize = Point2(0.0f, 0.0f);
    QImage image(64, 48, QImage::Format_Grayscale8);
    image.fill(128);
    EXPECT_FALSE(addCaptureAsBitmap(context, image));
    EXPECT_EQ(document.ShapeCount(), 0);
    EXPECT_FALSE(context.undo().canUndo());
}

class WarmUpTest : public StillCaptureTest
{
protected:
    // How many frames the capture let pass before the one it delivered.
    int skippedFrames(bool warmUp)
    {
        const int before = made->load();
        int delivered = -1;
        bool done = false;
        capture->requestUndistortedCameraImage(
            warmUp, [&](cv::Mat image, QSize) { delivered = image.empty() ? -1 : image.at<uchar>(0, 0); },
            [&] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, waitMs));
        EXPECT_GE(delivered, 0);
        int ahead = (delivered - before % 256 + 256) % 256;
        if (ahead > 200) // a frame made before the request
            ahead -= 256;
        return ahead - 1;
    }
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
};

TEST_F(WarmUpTest, TheWarmUpFramesAreLimitedToHundredAndHonouredOnlyWhenAsked)
{
    // The fake fills its buffers ahead of delivery: a few frames of slack.
    constexpr int slack = 5;
    // The luminance path, whose bytes are the frames' own.
    prefs.ColorCameraView = false;
    context.prefsRecord = &prefs;
    connect(numberedGrey(made));
    struct Case {
        int key;
        bool warmUp;
        int skipped;
    };
    for (const Case& c : {Case{-5, true, 0}, Case{250, true, 100}, Case{250, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "CameraWarmUpFrames " << c.key << (c.warmUp ? " with" : " without")
                                        << " warm-up");
        camera->json.insert(u"CameraWarmUpFrames"_s, c.key);
        const int skipped = skippedFrames(c.warmUp);
        EXPECT_GE(skipped, c.skipped - slack);
        EXPECT_LE(skipped, c.skipped + slack);
    }
}

class OverlayLayerTest : public StillCaptureTest
{
protected:
    // The picture as it is, at DPM 1000: the panel's real projection is
    // handed in the same way, and runs where this one runs.
    StillCapture::Projector plainProjector()
    {
        return [this](const cv::Mat& image, QSize, const cv::Scalar&) -> std::optional<CaptureProjection> {
            projectorThread.store(QThread::currentThread());
            return CaptureProjection{image.clone(), QRect(0, 0, image.cols, image.rows), 1000, Point2(0.0f, 0.0f)};
        };
    }
    std::atomic<QThread*> projectorThread{nullptr};
};

TEST_F(OverlayLayerTest, ALayerComesWithItsWeightMaskOffTheWindowThreadBeforeTheCompletion)
{
    calibrate(QSize(1280, 720));
    connect(SyntheticCameraScene::framesOf(testPicture(cv::Size(1280, 720))));
    QStringList order;
    cv::Mat mask;
    QRect rect;
    capture->requestOverlayLayers(
        Cancellable(), true, plainProjector(),
        [&](cv::Mat image, cv::Mat weights, QRect r, int dpm, Point2) {
            order << u"layer"_s;
            EXPECT_EQ(image.cols, 1280);
            EXPECT_EQ(dpm, 1000);
            EXPECT_TRUE(capture->updating()) << "the layer comes before the capture ends";
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            mask = weights;
            rect = r;
        },
        [&] { order << u"done"_s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, waitMs));
    EXPECT_EQ(order, QStringList({u"layer"_s, u"done"_s}));
    EXPECT_NE(projectorThread.load(), nullptr);
    EXPECT_NE(projectorThread.load(), qApp->thread());
    ASSERT_EQ(mask.type(), CV_8UC1);
    EXPECT_EQ(rect, QRect(0, 0, 1280, 720));
    EXPECT_GT(mask.at<uchar>(360, 640), 200);
    EXPECT_LT(mask.at<uchar>(2, 2), mask.at<uchar>(360, 640));
    EXPECT_FALSE(capture->updating());
}

TEST_F(OverlayLayerTest, ACancelDuringTheCaptureCallsNeitherTheLayerNorTheCompletion)
{
    calibrate(QSize(1280, 720));
    connect(SyntheticCameraScene::framesOf(testPicture(cv::Size(1280, 720))));
    int layers = 0, completions = 0;
    Cancellable cancel;
    capture->requestOverlayLayers(
        cancel, true, plainProjector(), [&](cv::Mat, cv::Mat, QRect, int, Point2) { ++layers; },
        [&] { ++completions; });
    ASSERT_TRUE(capture->updating());
    cancel.cancel();
    waitIdle();
    QTest::qWait(100);
    EXPECT_EQ(layers, 0);
    EXPECT_EQ(completions, 0);
    // The panel takes the next request.
    capture->requestOverlayLayers(
        Cancellable(), true, plainProjector(), [&](cv::Mat, cv::Mat, QRect, int, Point2) { ++layers; },
        [&] { ++completions; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }, waitMs));
    EXPECT_EQ(layers, 1);
}

} // namespace
