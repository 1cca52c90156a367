// An overhead alignment made at one camera mode and used at another. Every
// mode shows a part of one 16:9 sensor through one lens: the whole sensor
// scaled down, a part cut from the middle (of the same aspect ratio, or 4:3),
// or the whole squeezed into non-square pixels; the size alone cannot tell
// them apart. Where the camera reports where its modes lie on the sensor, the
// alignment (and the lens calibration) is taken to the other mode and maps
// the bed as it did; where it does not, or the mode shows more of the sensor
// than the alignment's, the panel, the overlay and the grid preview refuse it
// and say why, with and without a lens calibration.
#include "CameraPanelRig.h"

#include "app/camera/overlay/OverlayRecords.h"
#include "camera/overlay/OverlayProjectionAlignment.h"

#include "device/CameraReproject.h"
#include "streams/CalibratedStream.h"
#include "streams/CanvasProjection.h"

#include <QPixmap>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Size sensorSize(1920, 1080);
const cv::Size2d bedMm(400, 300);

// The sensor's lens, with mild barrel distortion or none.
SyntheticLens sensorLens(bool distorted)
{
    SyntheticLens lens;
    lens.size = sensorSize;
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1350, 0, 963, 0, 1354, 537, 0, 0, 1);
    lens.coefficients = distorted ? cv::Mat((cv::Mat_<double>(5, 1) << -0.2, 0.05, 0.0, 0.0, 0.0))
                                  : cv::Mat(cv::Mat::zeros(5, 1, CV_64F));
    return lens;
}

// A mode: its frame size and the part of the sensor it shows.
struct SensorPart {
    QSize size;
    QRect crop;
};
const SensorPart whole{{1920, 1080}, {0, 0, 1920, 1080}};
const SensorPart wholeScaled{{1280, 720}, {0, 0, 1920, 1080}};
const SensorPart centreCut{{1280, 720}, {320, 180, 1280, 720}};
const SensorPart cut43{{960, 720}, {240, 0, 1440, 1080}};
const SensorPart squeezed{{1440, 1080}, {0, 0, 1920, 1080}};

SyntheticLens lensOf(const SensorPart& mode, bool distorted)
{
    return sensorModeLens(sensorLens(distorted), mode.crop, cv::Size(mode.size.width(), mode.size.height()));
}

cv::Point2d toWorkspace(cv::Point2d bed)
{
    return {bed.x, bedMm.height - bed.y};
}

// The camera over the bed, through a lens of one of its modes.
SyntheticCameraScene sceneThrough(const SyntheticLens& lens)
{
    SyntheticCameraScene scene(lens, bedMm);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            scene.drawTag(300 + row * 4 + column, {40.0 + 90 * column, 40.0 + 90 * row}, 30.0);
    scene.placeOverhead(cv::Point2d(200, 150), 420.0, 4.0);
    return scene;
}

// Undistorted frame pixels over the frame whose bed point lies on the bed.
std::vector<cv::Point2d> pixelsOnTheBed(const SyntheticCameraScene& scene)
{
    std::vector<cv::Point2d> pixels;
    const cv::Size size = scene.lens().size;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const cv::Point2d p((size.width - 1) * i / 8.0, (size.height - 1) * j / 8.0);
            const cv::Point2d bed = scene.undistortedPixelToBed(p);
            if (bed.x > 0 && bed.y > 0 && bed.x < bedMm.width && bed.y < bedMm.height)
                pixels.push_back(p);
        }
    return pixels;
}

// The farthest the overlay's projection puts a frame pixel from its true bed point, mm.
double overlayError(const OverlayAlignment& alignment, const SyntheticCameraScene& scene)
{
    double worst = 0.0;
    for (const cv::Point2d& p : pixelsOnTheBed(scene))
        worst = std::max(worst, cv::norm(throughMatrix(alignment.projection, p)
                                         - toWorkspace(scene.undistortedPixelToBed(p))));
    return worst;
}

// The same for the stream's canvas (the previews and the grid): the placement
// against the one an alignment made at the mode itself would give, in canvas
// pixels over the canvas's pixels per millimetre.
double canvasError(const Vision::CanvasProjection& used, const Vision::CanvasProjection& truth,
                   const SyntheticCameraScene& scene)
{
    double worst = 0.0;
    for (const cv::Point2d& p : pixelsOnTheBed(scene))
        worst = std::max(worst, cv::norm(throughMatrix(used.warp, p) - throughMatrix(truth.warp, p)));
    return worst / truth.geometry.pixelsPerMm;
}

std::shared_ptr<UserDeviceCameraAlignment> truthAlignment(const SyntheticCameraScene& scene)
{
    return alignmentRecord(truthProjection(scene, toWorkspace), scene.pixelsPerMmAtCentre() * 1000.0,
                           scene.lens().size);
}

// The canvas the truth gives for a rendered frame: undistorted by the mode's
// own lens, placed by an alignment made at the mode itself (grey).
cv::Mat truthCanvas(const SyntheticCameraScene& seen, const cv::Mat& frame, const Vision::CanvasSettings& canvas)
{
    cv::Mat undistorted;
    cv::undistort(frame, undistorted, seen.lens().cameraMatrix, seen.lens().coefficients);
    Vision::CanvasProjection p = Vision::computeCanvasProjection(undistorted, *truthAlignment(seen), SensorModes(),
                                                                 MountOverhead, {}, false, canvas);
    Vision::projectImageToCanvas(undistorted, p, MountOverhead);
    return p.canvas;
}

cv::Mat greyOf(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()), size_t(grey.bytesPerLine()))
        .clone();
}

// How far, in grey levels on average, the picture lies from the truth's
// canvas where the truth saw the bed (away from its edge), and the same with
// the picture moved shiftPx to the side.
std::pair<double, double> canvasDifference(const cv::Mat& shown, const cv::Mat& truth, double shiftPx)
{
    cv::Mat seen = truth < 255;
    cv::erode(seen, seen, cv::Mat(), cv::Point(-1, -1), 12);
    cv::Mat difference;
    cv::absdiff(shown, truth, difference);
    cv::Mat shifted;
    cv::warpAffine(shown, shifted, cv::Matx23d(1, 0, shiftPx, 0, 1, 0), shown.size(), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    cv::Mat shiftedDifference;
    cv::absdiff(shifted, truth, shiftedDifference);
    return {cv::mean(difference, seen)[0], cv::mean(shiftedDifference, seen)[0]};
}

VisionFrame frameOf(const cv::Mat& grey)
{
    const QImage picture =
        QImage(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    return std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

class CameraPanelAlignmentModeTest : public CameraPanelRig
{
protected:
    std::optional<QImage> alignedPicture(Vision::StreamPlayer& player, const VisionFrame& frame)
    {
        std::optional<QImage> shown;
        player.alignAsync(frame, [&](QImage p) { shown = p; });
        (void)QTest::qWaitFor([&] { return shown.has_value(); }, waitMs); // the caller checks it
        return shown;
    }
    std::optional<QPixmap> gridPreview(Vision::StreamPlayer& player, const VisionFrame& frame)
    {
        std::optional<QPixmap> shown;
        player.alignWithGridAsync(frame, [&](QPixmap p) { shown = p; });
        (void)QTest::qWaitFor([&] { return shown.has_value(); }, waitMs); // the caller checks it
        return shown;
    }
    // A record of the USB camera id streaming at size, with the lens calibration
    // (when given) and the alignments, the first selected; one of the device's cameras.
    std::shared_ptr<UserDeviceCamera> modeRecord(const QString& id, QSize size, const std::optional<SyntheticLens>& lens,
                                                 const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments)
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setDisplayName(QStringLiteral("Mode camera %1").arg(++records));
        record->setGUID(QStringLiteral("modeguid%1").arg(records));
        record->setLastCamera(id, QStringLiteral("Mode Cam"));
        record->setCaptureResolution(size);
        if (lens) {
            record->addCalibration(lensCalibrationRecord(*lens, QStringLiteral("Lens")));
            record->setSelectedCalibrationName(QStringLiteral("Lens"));
        }
        for (const auto& alignment : alignments)
            record->ImageAlignments.append(std::make_shared<UserDeviceCameraAlignment>(*alignment));
        record->setSelectedAlignmentName(alignments.first()->AlignmentName);
        record->resolveSelectedAlignment();
        device.Cameras.append(record);
        return record;
    }
    // A camera of two modes, each saying where it lies on the sensor when `reports`.
    void plugCamera(const QString& id, const SensorPart& a, const SensorPart& b, bool reports)
    {
        FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera(id, QStringLiteral("Mode Cam"));
        const auto sizeOf = [reports](const SensorPart& part) {
            CaptureFormatSizes::Size size{part.size, {{1, 10}}, std::nullopt};
            if (reports)
                size.window = SensorWindow{part.crop};
            return size;
        };
        camera.formats = {{QStringLiteral("NV12"), {sizeOf(a), sizeOf(b)}}};
        usb.backend->plug(camera);
    }

    int records = 0;
};

} // namespace

TEST_F(CameraPanelAlignmentModeTest, AnAlignmentIsAppliedOnlyAtModesTheCameraPlaces)
{
    const struct {
        const char* name;
        SensorPart made;
        SensorPart used;
        bool reports; // the camera says where its modes lie on the sensor
        bool placed;
    } cases[] = {
        {"the whole sensor scaled to 1280 x 720", whole, wholeScaled, true, true},
        {"the middle of the sensor cut at 1280 x 720", whole, centreCut, true, true},
        {"a 4:3 mode cut from the middle", whole, cut43, true, true},
        {"a squeezed whole sensor used at a 4:3 cut", squeezed, cut43, true, true},
        {"a 4:3 cut used at the squeezed whole sensor", cut43, squeezed, true, false},
        {"a camera that does not say how its smaller mode is made: scaled", whole, wholeScaled, false, false},
        {"a camera that does not say how its smaller mode is made: cut", whole, centreCut, false, false},
        {"a camera that does not say how its 4:3 mode is made", whole, cut43, false, false},
    };
    Vision::CanvasSettings canvas;
    canvas.workspace = QPointF(bedMm.width, bedMm.height);
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("usb-modes-%1").arg(++n);
        plugCamera(id, c.made, c.used, c.reports);
        const QString words = QStringLiteral("This alignment was made at %1. Align the camera again for %2.")
                                  .arg(sizeText(c.made.size), sizeText(c.used.size));
        const QString lensWords = QStringLiteral("This calibration was made at %1. Calibrate the lens again for %2.")
                                      .arg(sizeText(c.made.size), sizeText(c.used.size));
        for (const bool calibrated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (calibrated ? ", lens calibrated" : ", no lens calibration"));
            const SyntheticLens made = lensOf(c.made, calibrated);
            const auto record = modeRecord(id, c.used.size, calibrated ? std::optional(made) : std::nullopt,
                                           {truthAlignment(sceneThrough(made))});
            DeviceCameraControls& panel = addPanel(record);
            ASSERT_TRUE(waitConnected(panel));
            Vision::StreamPlayer& player = *panel.streamPlayer();
            ASSERT_EQ(player.connectedResolution(), c.used.size);
            ASSERT_TRUE(player.hasSelectedAlignment());

            const cv::Size size(c.used.size.width(), c.used.size.height());
            const SyntheticCameraScene seen = sceneThrough(lensOf(c.used, calibrated));
            ASSERT_TRUE(player.getCurrentAlignment());
            const UserDeviceCameraAlignment& used = *player.getCurrentAlignment();
            const cv::Mat rendered = seen.render();
            const std::optional<QPixmap> preview = gridPreview(player, frameOf(rendered));
            ASSERT_TRUE(preview);
            for (const bool interpolated : {true, false}) {
                record->json.insert(QStringLiteral("AlignmentInterpolateByHeight"), interpolated);
                const OverlayAlignment overlay =
                    overlayAlignmentFor(*record, &used, &player.lensModel(), c.used.size, {});
                if (c.placed) {
                    ASSERT_EQ(overlay.kind, OverlayAlignmentKind::Aligned);
                    EXPECT_LT(overlayError(overlay, seen), 0.3) << (interpolated ? "blended" : "as stored");
                } else {
                    EXPECT_EQ(overlay.kind, OverlayAlignmentKind::Refused);
                    EXPECT_EQ(overlay.refusal, words);
                }
            }
            const Vision::CanvasProjection placed =
                Vision::canvasPlacement(size, used, player.lensModel().sensorModes, MountOverhead, {}, canvas);
            EXPECT_EQ(player.isCalibrated(), calibrated && c.placed);
            if (c.placed) {
                const Vision::CanvasProjection truth =
                    Vision::canvasPlacement(size, *truthAlignment(seen), SensorModes(), MountOverhead, {}, canvas);
                ASSERT_TRUE(placed.valid);
                ASSERT_TRUE(truth.valid);
                EXPECT_LT(canvasError(placed, truth, seen), 0.3);
                EXPECT_TRUE(player.alignmentModeText().isEmpty());
                EXPECT_TRUE(player.calibrationModeText().isEmpty());
                EXPECT_EQ(panel.alignmentIndicator()->toolTip(), QStringLiteral("Aligned"));
                EXPECT_EQ(preview->size(), QSize(placed.geometry.innerWidth + 2 * placed.geometry.margin,
                                                 placed.geometry.innerHeight + 2 * placed.geometry.margin))
                    << "the grid preview shows the aligned canvas";
                // The picture the stream shows is the truth's; a millimetre and a
                // half to the side it would not be (the tags are black on light).
                const std::optional<QImage> shown = alignedPicture(player, frameOf(rendered));
                ASSERT_TRUE(shown && !shown->isNull());
                const cv::Mat expected = truthCanvas(seen, rendered, canvas);
                ASSERT_EQ(shown->size(), QSize(expected.cols, expected.rows));
                const auto [difference, shiftedDifference] =
                    canvasDifference(greyOf(*shown), expected, 1.5 * truth.geometry.pixelsPerMm);
                EXPECT_LT(difference, 1.0); // one remap against two: 0.3 levels with the lens, none without
                EXPECT_GT(shiftedDifference, 2.0) << "placed " << difference;
                EXPECT_EQ(player.isReadyForOverlay(), calibrated);
            } else {
                EXPECT_FALSE(placed.valid);
                EXPECT_EQ(player.alignmentModeText(), words);
                EXPECT_EQ(player.calibrationModeText(), calibrated ? lensWords : QString());
                EXPECT_TRUE(panel.alignmentIndicator()->isChecked());
                EXPECT_EQ(panel.alignmentIndicator()->toolTip(), words);
                EXPECT_TRUE(panel.statusSummaryText().contains(words)) << panel.statusSummaryText().toStdString();
                EXPECT_FALSE(player.isReadyForOverlay());
                EXPECT_FALSE(panel.overlayRefreshButton()->isEnabled());
                // With a lens calibration, the lens's own words come first.
                EXPECT_EQ(panel.overlayRefreshButton()->toolTip(), calibrated ? lensWords : words);
                EXPECT_EQ(preview->size(), c.used.size) << "the grid preview shows the frame as it came, no grid";
            }
        }
    }
}

// The overlay blends the alignments made at the heights around the
// material's: one made at a mode the frames are not known to map to (a 4:3
// cut, less of the sensor than the stream shows) makes the camera not ready,
// and the words name it, though the selected one holds.
TEST_F(CameraPanelAlignmentModeTest, ABlendIsReadyOnlyWhenEveryAlignmentItTakesHolds)
{
    const QString id = QStringLiteral("usb-blend");
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera(id, QStringLiteral("Mode Cam"));
    QList<CaptureFormatSizes::Size> sizes;
    for (const SensorPart& part : {whole, wholeScaled, cut43})
        sizes.append({part.size, {{1, 10}}, SensorWindow{part.crop}});
    camera.formats = {{QStringLiteral("NV12"), sizes}};
    usb.backend->plug(camera);
    const SyntheticLens made = lensOf(whole, true);
    const auto selected = alignmentRecord(truthProjection(sceneThrough(made), toWorkspace),
                                          sceneThrough(made).pixelsPerMmAtCentre() * 1000.0, sensorSize, 0.0);
    const SyntheticCameraScene cutScene = sceneThrough(lensOf(cut43, true));
    const auto other = alignmentRecord(truthProjection(cutScene, toWorkspace), cutScene.pixelsPerMmAtCentre() * 1000.0,
                                       cutScene.lens().size, 10.0);
    for (const SensorPart& streamed : {whole, wholeScaled}) {
        SCOPED_TRACE(sizeText(streamed.size).toStdString());
        const auto record = modeRecord(id, streamed.size, made, {selected, other});
        DeviceCameraControls& panel = addPanel(record);
        ASSERT_TRUE(waitConnected(panel));
        Vision::StreamPlayer& player = *panel.streamPlayer();
        ASSERT_EQ(player.connectedResolution(), streamed.size);
        ASSERT_TRUE(player.isCalibrated());
        ASSERT_TRUE(player.getCurrentAlignment());
        const QString words = QStringLiteral("The alignment \u201c%1\u201d was made at 960 \u00d7 720. Align the camera "
                                             "again for %2.")
                                  .arg(other->AlignmentName, sizeText(streamed.size));

        const OverlayAlignment blended =
            overlayAlignmentFor(*record, player.getCurrentAlignment().get(), &player.lensModel(), streamed.size, {});
        EXPECT_EQ(blended.kind, OverlayAlignmentKind::Refused);
        EXPECT_EQ(blended.refusal, words);
        EXPECT_FALSE(player.isReadyForOverlay());
        EXPECT_EQ(player.alignmentModeText(), words);
        EXPECT_FALSE(panel.overlayRefreshButton()->isEnabled());
        EXPECT_EQ(panel.overlayRefreshButton()->toolTip(), words);
        EXPECT_EQ(panel.alignmentIndicator()->toolTip(), words);

        // Without the blend the overlay takes the selected alignment alone, which holds.
        record->json.insert(QStringLiteral("AlignmentInterpolateByHeight"), false);
        EXPECT_EQ(overlayAlignmentFor(*record, player.getCurrentAlignment().get(), &player.lensModel(), streamed.size, {})
                      .kind,
                  OverlayAlignmentKind::Aligned);
        EXPECT_TRUE(player.alignmentModeText().isEmpty());
        EXPECT_TRUE(player.isReadyForOverlay());
    }
}
