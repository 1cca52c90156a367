// An overhead alignment made at one camera mode and used at others: applied
// to the same picture at another resolution, where it maps the bed as it did,
// and refused at a mode of another aspect ratio (a 4:3 mode cut from the
// middle of a 16:9 sensor) with the panel, the overlay and the grid preview
// saying why, with and without a lens calibration. Each mode is the sensor's
// own lens cut and scaled, over the same bed.
#include "CameraPanelRig.h"

#include "app/camera/overlay/OverlayRecords.h"
#include "camera/overlay/OverlayProjectionAlignment.h"

#include "device/CameraReproject.h"
#include "streams/CalibratedStream.h"
#include "streams/CanvasProjection.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const cv::Size madeSize(1280, 720);
const cv::Size2d bedMm(400, 300);

// A 16:9 sensor's lens at 1280 x 720, with mild barrel distortion or none.
SyntheticLens madeLens(bool distorted)
{
    SyntheticLens lens;
    lens.size = madeSize;
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 900, 0, 642, 0, 903, 358, 0, 0, 1);
    lens.coefficients = distorted ? cv::Mat((cv::Mat_<double>(5, 1) << -0.2, 0.05, 0.0, 0.0, 0.0))
                                  : cv::Mat(cv::Mat::zeros(5, 1, CV_64F));
    return lens;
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

VisionFrame frameOf(const cv::Mat& grey)
{
    const QImage picture =
        QImage(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    return std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
}

class CameraPanelAlignmentModeTest : public CameraPanelRig
{
protected:
    std::optional<QPixmap> gridPreview(Vision::StreamPlayer& player, const VisionFrame& frame)
    {
        std::optional<QPixmap> shown;
        player.alignWithGridAsync(frame, [&](QPixmap p) { shown = p; });
        (void)QTest::qWaitFor([&] { return shown.has_value(); }, waitMs); // the caller checks it
        return shown;
    }
};

} // namespace

TEST_F(CameraPanelAlignmentModeTest, AnAlignmentIsAppliedOnlyAtModesOfItsAspectRatio)
{
    const QString words =
        QStringLiteral("This alignment was made at 1280 \u00d7 720 (16:9). Align the camera again for 960 \u00d7 720.");
    const struct {
        const char* name;
        QSize size;
        double scale;
        cv::Point2d cut;
        bool fits;
    } modes[] = {
        {"the same picture at 1920 x 1080", {1920, 1080}, 1.5, {0, 0}, true},
        {"a 960 x 720 mode cut from the middle", {960, 720}, 1.0, {160, 0}, false},
        {"the same picture at 640 x 360", {640, 360}, 0.5, {0, 0}, true},
    };
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera(QStringLiteral("usb-modes"), QStringLiteral("Mode Cam"));
    camera.formats = {{QStringLiteral("NV12"), {{QSize(1920, 1080), {{1, 10}}}, {QSize(960, 720), {{1, 10}}},
                                                {QSize(640, 360), {{1, 10}}}}}};
    usb.backend->plug(camera);
    Vision::CanvasSettings canvas;
    canvas.workspace = QPointF(bedMm.width, bedMm.height);
    int n = 0;
    for (const bool calibrated : {false, true}) {
        const SyntheticLens made = madeLens(calibrated);
        const std::shared_ptr<UserDeviceCameraAlignment> alignment = truthAlignment(sceneThrough(made));
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string(mode.name) + (calibrated ? ", lens calibrated" : ", no lens calibration"));
            auto record = std::make_shared<UserDeviceCamera>();
            record->setCameraType(CameraUsb);
            record->setMountType(MountOverhead);
            record->setDisplayName(QStringLiteral("Mode camera %1").arg(++n));
            record->setGUID(QStringLiteral("alignguid%1").arg(n));
            record->setLastCamera(QStringLiteral("usb-modes"), QStringLiteral("Mode Cam"));
            record->setCaptureResolution(mode.size);
            if (calibrated) {
                record->addCalibration(lensCalibrationRecord(made, QStringLiteral("Made at 720p")));
                record->setSelectedCalibrationName(QStringLiteral("Made at 720p"));
            }
            record->ImageAlignments = {std::make_shared<UserDeviceCameraAlignment>(*alignment)};
            record->setSelectedAlignmentName(alignment->AlignmentName);
            record->resolveSelectedAlignment();
            device.Cameras.append(record);
            DeviceCameraControls& panel = addPanel(record);
            ASSERT_TRUE(waitConnected(panel));
            Vision::StreamPlayer& player = *panel.streamPlayer();
            ASSERT_EQ(player.connectedResolution(), mode.size);
            ASSERT_TRUE(player.hasSelectedAlignment());

            const cv::Size size(mode.size.width(), mode.size.height());
            const SyntheticCameraScene seen = sceneThrough(modeLens(made, size, mode.scale, mode.cut));
            ASSERT_TRUE(player.getCurrentAlignment());
            const UserDeviceCameraAlignment& used = *player.getCurrentAlignment();
            const std::optional<QPixmap> preview = gridPreview(player, frameOf(seen.render()));
            ASSERT_TRUE(preview);
            for (const bool interpolated : {true, false}) {
                record->json.insert(QStringLiteral("AlignmentInterpolateByHeight"), interpolated);
                const OverlayAlignment overlay =
                    overlayAlignmentFor(*record, &used, &player.lensModel(), mode.size, {});
                if (mode.fits) {
                    ASSERT_EQ(overlay.kind, OverlayAlignmentKind::Aligned);
                    EXPECT_LT(overlayError(overlay, seen), 0.5) << (interpolated ? "blended" : "as stored");
                } else {
                    EXPECT_EQ(overlay.kind, OverlayAlignmentKind::Refused);
                    EXPECT_EQ(overlay.refusal, words);
                }
            }
            const Vision::CanvasProjection placed = Vision::canvasPlacement(size, used, MountOverhead, {}, canvas);
            if (mode.fits) {
                const Vision::CanvasProjection truth =
                    Vision::canvasPlacement(size, *truthAlignment(seen), MountOverhead, {}, canvas);
                ASSERT_TRUE(placed.valid);
                ASSERT_TRUE(truth.valid);
                EXPECT_LT(canvasError(placed, truth, seen), 0.5);
                EXPECT_TRUE(player.alignmentModeText().isEmpty());
                EXPECT_EQ(panel.alignmentIndicator()->toolTip(), QStringLiteral("Aligned"));
                EXPECT_EQ(preview->size(), QSize(placed.geometry.innerWidth + 2 * placed.geometry.margin,
                                                 placed.geometry.innerHeight + 2 * placed.geometry.margin))
                    << "the grid preview shows the aligned canvas";
                EXPECT_EQ(player.isReadyForOverlay(), calibrated);
            } else {
                EXPECT_FALSE(placed.valid);
                EXPECT_EQ(player.alignmentModeText(), words);
                EXPECT_TRUE(panel.alignmentIndicator()->isChecked());
                EXPECT_EQ(panel.alignmentIndicator()->toolTip(), words);
                EXPECT_TRUE(panel.statusSummaryText().contains(words)) << panel.statusSummaryText().toStdString();
                EXPECT_FALSE(player.isReadyForOverlay());
                EXPECT_FALSE(panel.overlayRefreshButton()->isEnabled());
                // With a lens calibration of the same ratio, the lens's own words come first.
                EXPECT_EQ(panel.overlayRefreshButton()->toolTip(),
                          calibrated ? player.calibrationModeText() : words);
                EXPECT_EQ(preview->size(), mode.size) << "the grid preview shows the frame as it came, no grid";
            }
        }
    }
}
