#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"
#include "widgets/BitmapInteractionWidget.h"

#include "device/DefaultNames.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "frames/VisionFrameData.h"
#include "player/StreamPlayer.h"
#include "streams/CalibratedStream.h"
#include "streams/CameraTarget.h"

#include "AlignTargetScene.h"
#include "GlobalStateFixture.h"
#include "SyntheticCameraScene.h"
#include "SyntheticTruthRecords.h"
#include "UsbCameraRig.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = UsbCameraRig::waitMs;

// Counts the frames that reach the detection.
class CountingOverhead : public AutoOverheadAlignCamera
{
public:
    void processFrame(cv::Mat frame) override
    {
        ++frames;
        AutoOverheadAlignCamera::processFrame(frame);
    }
    int frames = 0;
};

Vision::CameraTarget usbTarget(const QString& id)
{
    Vision::CameraTarget target;
    target.id = id;
    target.name = id;
    target.kind = Vision::CameraKind::Usb;
    return target;
}

cv::Point2d throughRecord(const UserDeviceCameraAlignment& record, cv::Point2d p)
{
    const QList<double> m = record.imageProjection();
    const double w = m[2] * p.x + m[5] * p.y + m[8];
    return {(m[0] * p.x + m[3] * p.y + m[6]) / w, (m[1] * p.x + m[4] * p.y + m[7]) / w};
}

// A 400 x 300 bed under a 1280 x 960 camera with the standard lens, 650 mm
// up and tilted 6 degrees, streamed by the fake USB camera to a player
// whose lens calibration is the truth.
class LiveOverheadCamera : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Width = 400.0f;
        device.Height = 300.0f;
        appStartupRecord().device = &device;
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        camera->setCameraType(CameraUsb);
        camera->setLastCamera(u"usb-top"_s, u"usb-top"_s);
        camera->setMountType(1);
        // The lens calibration is the truth, selected in the record as a calibrated camera's is.
        camera->addCalibration(lensCalibrationRecord(scene.lens(), u"Truth"_s));
        camera->setSelectedCalibrationName(u"Truth"_s);
        player->setCamera(camera);
        ASSERT_TRUE(player->isCalibrated());
    }
    void TearDown() override
    {
        player->shutdownAndWait(5000);
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }
    // The camera streams what the scene shows now.
    void connectCamera()
    {
        ASSERT_TRUE(rig.listed);
        rig.backend->setFrameMaker(scene.frameMaker());
        player->requestSourceChange(usbTarget(u"usb-top"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; }, waitMs));
    }
    // A kind 1 target (220 x 220, 20 mm tags) burned onto the bed, its features given to the procedure.
    void burnTagTarget(OverheadAlignCamera& procedure)
    {
        procedure.setZoneSize(220, 220);
        procedure.setTagSize(20.0f);
        burnTarget(scene, procedure);
        procedure.setTargetFeatures(procedure.targetShapes());
    }

    UserDevice device;
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    UsbCameraRig rig{{FakeCaptureBackend::camera(u"usb-top"_s, u"Top"_s, u"NV12"_s, QSize(1280, 960), 30)}};
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
};

// 0.3 mm a camera pixel from (10, 20) mm, for frames of 1280 x 960.
std::shared_ptr<UserDeviceCameraAlignment> plainAlignment()
{
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    record->setMountType(1);
    record->json.insert("ImageProjection", QJsonArray{0.3, 0.0, 0.0, 0.0, 0.3, 0.0, 10.0, 20.0, 1.0});
    record->json.insert("ImageDPM", 3333.0);
    record->json.insert("ImageSizeX", 1280);
    record->json.insert("ImageSizeY", 960);
    record->valid = true;
    return record;
}

// Frames whose luminance is made in the job that asks for it, counted; the
// held one keeps its job waiting until released.
struct CountedFrames {
    cv::Mat grey;
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> release = std::make_shared<QSemaphore>();

    VisionFrame frame(bool held) const
    {
        auto data = std::make_shared<VisionFrameData>(QSize(grey.cols, grey.rows), [grey = grey](const VisionFrameData&) {
            return QImage(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8).copy();
        });
        data->setLumaConverter([grey = grey, made = made, started = started, release = release,
                                held](const VisionFrameData&) {
            ++*made;
            if (held) {
                started->release();
                release->acquire();
            }
            return grey.clone();
        });
        return data;
    }
};

} // namespace

TEST_F(LiveOverheadCamera, TheAutomaticKindAlignsFromTheStreamAndPreviewsWithoutDetecting)
{
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "a device mirroring X" : "a plain device");
        setDeviceMirror(mirrored, false);
        scene = SyntheticCameraScene(SyntheticLens::standard(), cv::Size2d(400, 300));
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        CountingOverhead procedure;
        procedure.imageWidget()->show();
        QSignalSpy info(&procedure, &AlignCamera::infoChanged);
        procedure.init(player);
        burnTagTarget(procedure);
        procedure.setBedSize(QSizeF(400, 300));
        connectCamera();
        ASSERT_TRUE(QTest::qWaitFor([&] { return procedure.canAdvance(); }, waitMs));
        EXPECT_GE(procedure.collectedTags(), 4);
        EXPECT_EQ(info.last().at(0).toString(), QStringLiteral("%1 Tags Detected").arg(procedure.collectedTags()));

        procedure.next();
        ASSERT_EQ(procedure.step(), 1);
        const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
        ASSERT_TRUE(record && record->valid);
        double worst = 0.0;
        const cv::Point2d from = scene.bedToUndistortedPixel(workspaceToBed(scene, {110, 240}));
        const cv::Point2d to = scene.bedToUndistortedPixel(workspaceToBed(scene, {290, 60}));
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const cv::Point2d p(from.x + (to.x - from.x) * i / 4.0, from.y + (to.y - from.y) * j / 4.0);
                const cv::Point2d truth = bedToWorkspace(scene, scene.undistortedPixelToBed(p));
                worst = std::max(worst, cv::norm(throughRecord(*record, p) - truth));
            }
        EXPECT_LT(worst, 0.5);

        const double trueDpm = scene.pixelsPerMmAtCentre() * 1000.0;
        EXPECT_NEAR(record->imageDpm(), trueDpm, trueDpm * 0.01);
        EXPECT_EQ(record->json.value("MountType").toString(), "over");
        EXPECT_EQ(record->imageWidth(), 1280);
        EXPECT_EQ(record->imageHeight(), 960);
        EXPECT_EQ(record->AlignmentName.section('_', 0, 1), defaultAlignmentName(1, 0.0).section('_', 0, 1));
        EXPECT_GE(record->DetectedFeatures.size(), 4);
        for (auto it = record->DetectedFeatures.cbegin(); it != record->DetectedFeatures.cend(); ++it)
            EXPECT_TRUE(it.key().startsWith("APRILTAG_36h11:")) << it.key().toStdString();

        // The commit display: frames flow to the preview, none to the detection.
        QSignalSpy luma(&procedure, &AlignCamera::calibratedLumaReady);
        int arriving = 0; // counted, not kept: a kept frame holds the camera's buffer
        const QMetaObject::Connection counting =
            QObject::connect(player.get(), &Vision::StreamPlayer::visionFrameReady, [&] { ++arriving; });
        procedure.frames = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return arriving >= 5; }, waitMs));
        QObject::disconnect(counting);
        EXPECT_TRUE(QTest::qWaitFor([&] { return procedure.imageWidget()->pixmap().size() != QSize(1280, 960); }, waitMs))
            << "the view shows the frames through the alignment: " << procedure.imageWidget()->pixmap().width();
        QTest::qWait(200); // requests taken before the switch have long come back
        EXPECT_EQ(procedure.frames, 0);
        EXPECT_TRUE(luma.isEmpty());
        EXPECT_EQ(player->getCurrentAlignment(), record);

        procedure.back();
        EXPECT_EQ(procedure.step(), 0);
        EXPECT_FALSE(player->getCurrentAlignment());
        EXPECT_TRUE(QTest::qWaitFor([&] { return procedure.frames > 0 && !luma.isEmpty(); }, waitMs))
            << "back to detection";
        player->requestDisconnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Disconnected; }, waitMs));
    }
}

TEST_F(LiveOverheadCamera, AFrameArrivingDuringAGreyRequestIsDropped)
{
    connectCamera();
    AutoOverheadAlignCamera procedure;
    procedure.init(player);
    // The frames come from the test alone from here.
    QObject::disconnect(player.get(), &Vision::StreamPlayer::visionFrameReady, &procedure, nullptr);
    QSignalSpy arriving(player.get(), &Vision::StreamPlayer::visionFrameReady);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arriving.isEmpty(); }, waitMs));
    const VisionFrame frame = arriving.first().at(0).value<VisionFrame>();
    QSignalSpy luma(&procedure, &AlignCamera::calibratedLumaReady);
    for (int k = 0; k < 3; ++k)
        procedure.onVisionFrameReady(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !luma.isEmpty(); }, waitMs));
    QTest::qWait(300);
    EXPECT_EQ(luma.size(), 1) << "the two frames that came meanwhile were dropped, not queued";
    procedure.onVisionFrameReady(frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return luma.size() == 2; }, waitMs)) << "the next request goes out";
}

TEST_F(LiveOverheadCamera, ACommittedAlignmentStaysAndAnAbandonedOneGivesTheFirstBack)
{
    auto first = std::make_shared<UserDeviceCameraAlignment>();
    first->setAlignmentName(u"A"_s);
    first->valid = true;
    camera->ImageAlignments = {first};
    for (const bool commit : {false, true}) {
        player->setAlignment(first, 1);
        auto second = std::make_shared<UserDeviceCameraAlignment>();
        second->setAlignmentName(u"B"_s);
        second->valid = true;
        {
            AutoHeadAlignCamera procedure;
            procedure.init(player);
            procedure.enterCommitDisplay(second);
            ASSERT_EQ(player->getCurrentAlignment(), second);
            if (commit) {
                EXPECT_TRUE(procedure.commitAlignments({first, second}, second));
            }
        }
        if (commit) {
            EXPECT_EQ(player->getCurrentAlignment(), second);
            EXPECT_EQ(camera->ImageAlignments, (QList<std::shared_ptr<UserDeviceCameraAlignment>>{first, second}));
            EXPECT_EQ(camera->SelectedAlignmentName, u"B"_s);
        } else {
            EXPECT_EQ(player->getCurrentAlignment(), first) << "destroyed uncommitted: the player holds A again";
            EXPECT_EQ(camera->ImageAlignments.size(), 1);
        }
    }
}

TEST_F(LiveOverheadCamera, TheCommitDisplayAnchorsTheRegionOnTheImageCentre)
{
    connectCamera();
    AutoHeadAlignCamera procedure;
    BitmapInteractionWidget& view = *procedure.imageWidget();
    view.show();
    procedure.init(player);
    const auto record = plainAlignment();
    EXPECT_FALSE(view.selectionAnchorSet);
    procedure.enterCommitDisplay(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.selectionAnchorSet; }, waitMs));
    const std::optional<QPointF> centre = player->stream()->imageCentreOnCanvas();
    ASSERT_TRUE(centre);
    EXPECT_EQ(view.selectionAnchorPoint, *centre);
    procedure.exitCommitDisplay();
    EXPECT_FALSE(player->getCurrentAlignment());
}

// The commit display keeps one aligned picture in the making: frames that
// come meanwhile are skipped, not queued behind it, and the next frame after
// it is shown goes out again.
TEST_F(LiveOverheadCamera, TheCommitDisplaySkipsFramesThatComeWhileOneIsAligned)
{
    connectCamera();
    AutoOverheadAlignCamera procedure;
    BitmapInteractionWidget& view = *procedure.imageWidget();
    view.show();
    procedure.init(player);
    // The frames come from the test alone from here.
    QObject::disconnect(player.get(), &Vision::StreamPlayer::visionFrameReady, &procedure, nullptr);
    procedure.enterCommitDisplay(plainAlignment());
    const CountedFrames frames{scene.render()};
    procedure.onVisionFrameReady(frames.frame(true));
    ASSERT_TRUE(frames.started->tryAcquire(1, waitMs));
    for (int k = 0; k < 4; ++k)
        procedure.onVisionFrameReady(frames.frame(false));
    frames.release->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.pixmap().isNull(); }, waitMs)) << "the held frame is shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->stream()->isProcessingIdle(); }, waitMs));
    QTest::qWait(100); // a queued job would have started by now
    EXPECT_EQ(frames.made->load(), 1) << "the four frames that came meanwhile were skipped";
    procedure.onVisionFrameReady(frames.frame(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.made->load() == 2; }, waitMs)) << "the next frame goes out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->stream()->isProcessingIdle(); }, waitMs));
    procedure.exitCommitDisplay();
}

// The program's own choice of overhead target, on beds small to large, each
// seen whole by the camera above its middle: the tags span enough of the bed
// that no spread warning comes, and the alignment is within a millimetre over
// the bed.
TEST_F(LiveOverheadCamera, TheDefaultTargetAlignsEveryBedWithoutASpreadWarning)
{
    for (const QSizeF bed : {QSizeF(300, 200), QSizeF(450, 300), QSizeF(600, 400), QSizeF(800, 500), QSizeF(900, 600)}) {
        SCOPED_TRACE(testing::Message() << bed.width() << " x " << bed.height() << " mm");
        device.Width = float(bed.width());
        device.Height = float(bed.height());
        scene = SyntheticCameraScene(SyntheticLens::standard(), cv::Size2d(bed.width(), bed.height()), 5.0);
        // High enough that the bed fills most of the 1280 x 960 picture, a little tilted.
        const double height = std::max(1.1 * bed.width() * 1000.0 / 1280.0, 1.1 * bed.height() * 1004.0 / 960.0);
        scene.placeOverhead(cv::Point2d(bed.width() / 2, bed.height() / 2), height, 3.0);
        AutoOverheadAlignCamera procedure;
        procedure.imageWidget()->show();
        QSignalSpy info(&procedure, &AlignCamera::infoChanged);
        procedure.init(player);
        const PatternGeometry target =
            procedure.patternRules().defaultPatternGeometry(float(bed.width()), float(bed.height()));
        procedure.setZoneSize(target.width, target.height);
        procedure.setTagSize(float(target.tag));
        burnTarget(scene, procedure);
        procedure.setTargetFeatures(procedure.targetShapes());
        procedure.setBedSize(bed);
        cv::Mat frame;
        cv::undistort(scene.render(), frame, scene.lens().cameraMatrix, scene.lens().coefficients);
        procedure.processFrame(frame);
        procedure.processFrame(frame);
        ASSERT_TRUE(procedure.canAdvance()) << info.last().at(0).toString().toStdString();
        EXPECT_EQ(info.last().at(0).toString(), QStringLiteral("%1 Tags Detected").arg(procedure.collectedTags()))
            << "no spread warning";
        procedure.next();
        const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
        ASSERT_TRUE(record && record->valid);
        double worst = 0.0;
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) {
                const cv::Point2d onBed(bed.width() * i / 10.0, bed.height() * j / 10.0);
                const cv::Point2d pixel = scene.bedToUndistortedPixel(onBed);
                worst = std::max(worst, cv::norm(throughRecord(*record, pixel) - bedToWorkspace(scene, onBed)));
            }
        EXPECT_LT(worst, 1.0);
    }
}
