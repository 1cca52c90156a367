// The projection of a camera over a rendered bed, its lens calibration and
// alignment made from the scene's truth.

#include "camera/overlay/CompositeOverlayPlacement.h"
#include "camera/overlay/OverlayProjection.h"
#include "camera/overlay/OverlayProjectionAlignment.h"
#include "camera/overlay/OverlayProjectionJob.h"

#include "OverlayRecords.h"
#include "SyntheticCameraScene.h"
#include "SyntheticTruthRecords.h"

#include "device/CameraReproject.h"
#include "device/CameraTypes.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const QSizeF bedMm(400, 300);
constexpr double squareMm = 30.0;
constexpr double pitchMm = 40.0;

// Dark squares on the light material, each carrying its number in light grey.
void drawNumberedSquares(cv::Mat& bed, double pixelsPerMm)
{
    int number = 0;
    for (double y = 5; y + squareMm < bedMm.height(); y += pitchMm) {
        for (double x = 5; x + squareMm < bedMm.width(); x += pitchMm) {
            const cv::Point topLeft(int(x * pixelsPerMm), int(y * pixelsPerMm));
            const int side = int(squareMm * pixelsPerMm);
            cv::rectangle(bed, cv::Rect(topLeft, cv::Size(side, side)), cv::Scalar(60), cv::FILLED);
            cv::putText(bed, std::to_string(++number), topLeft + cv::Point(side / 8, side * 3 / 4),
                        cv::FONT_HERSHEY_SIMPLEX, 5.0, cv::Scalar(220), 12);
        }
    }
}

struct OverheadBed {
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(bedMm.width(), bedMm.height())};
    CameraReproject lens;

    OverheadBed()
    {
        drawNumberedSquares(scene.bed(), scene.pixelsPerMm());
        scene.placeOverhead(cv::Point2d(205, 145), 220.0, 5.0);
        lens.calibrationSize = scene.lens().size;
        lens.cameraMatrix = scene.lens().cameraMatrix.clone();
        lens.distCoeffs = scene.lens().coefficients.clone();
        lens.isCalibrated = true;
    }

    // Bed picture millimetres (y down the picture) and the device's workspace.
    static cv::Point2d toWorkspace(cv::Point2d bed, bool mirrorX)
    {
        return {mirrorX ? bedMm.width() - bed.x : bed.x, bedMm.height() - bed.y};
    }

    // The alignment a perfect procedure would record: undistorted pixels to workspace mm.
    UserDeviceCamera camera(bool mirrorX) const
    {
        const cv::Matx33d h = truthProjection(scene, [&](cv::Point2d bed) { return toWorkspace(bed, mirrorX); });
        UserDeviceCamera record;
        record.setMountType(MountOverhead);
        record.ImageAlignments = {alignmentRecord(h, scene.pixelsPerMmAtCentre() * 1000.0, {1280, 960})};
        return record;
    }

    // The frame's outline on the workspace, as a box.
    cv::Rect2d footprint(bool mirrorX) const
    {
        std::vector<cv::Point2f> corners;
        for (const cv::Point2d p : {cv::Point2d(-0.5, -0.5), cv::Point2d(1279.5, -0.5), cv::Point2d(1279.5, 959.5),
                                    cv::Point2d(-0.5, 959.5)})
            corners.push_back(cv::Point2f(toWorkspace(scene.undistortedPixelToBed(p), mirrorX)));
        return cv::boundingRect(corners);
    }
};

struct Placed {
    ProjectedOverlayLayer layer;
    cv::Rect2d boundsMm; // on the workspace
};

// frameScale below 1: the stream runs at a smaller size than the lens and the alignment were made at.
Placed projectScene(OverheadBed& setup, bool mirrorX, std::optional<double> dpm, double frameScale)
{
    cv::Mat frame = setup.scene.render();
    if (frameScale != 1.0)
        cv::resize(frame, frame, cv::Size(), frameScale, frameScale, cv::INTER_AREA);
    const UserDeviceCamera camera = setup.camera(mirrorX);
    OverlayProjectionInput input;
    input.frameSize = QSize(frame.cols, frame.rows);
    input.alignment = overlayAlignmentFor(camera, camera.ImageAlignments.first().get(), &setup.lens,
                                          input.frameSize, {});
    input.bed = bedMm;
    input.mirrorX = mirrorX;
    input.dpm = dpm;
    input.crop = true;
    CameraReproject lens = setup.lens; // the job's own copy
    std::optional<ProjectedOverlayLayer> layer =
        undistortAndProjectLayer(lens, frame, input, overlayBackgroundColour(false));
    EXPECT_TRUE(layer);
    if (!layer)
        return {};
    const ProjectedOverlay& image = layer->image;
    const std::optional<QPointF> centre = compositeOverlayCentre(bedMm, mirrorX, false, image.centreOffset, image.dpm);
    EXPECT_TRUE(centre);
    const double w = image.rect.width() * 1000.0 / image.dpm;
    const double h = image.rect.height() * 1000.0 / image.dpm;
    return {*layer, cv::Rect2d(centre->x() - w / 2, centre->y() - h / 2, w, h)};
}

// The overlay resampled onto the bed picture's pixels; its mask likewise.
std::pair<cv::Mat, cv::Mat> onBedPicture(const Placed& placed, SyntheticCameraScene& scene)
{
    const ProjectedOverlay& image = placed.layer.image;
    const double p = image.dpm / 1000.0 / scene.pixelsPerMm(); // overlay pixels a bed picture pixel
    // Bed picture pixel i has its centre at (i + 0.5) / s mm. The raster runs from the workspace's
    // far edge, and from its right edge on a device that mirrors X, where the workspace runs
    // from the bed's right: either way it lies as the bed picture does.
    const cv::Matx23d bedToOverlay(p, 0, 0.5 * p - 0.5 - image.rect.x(), 0, p, 0.5 * p - 0.5 - image.rect.y());
    cv::Mat picture;
    cv::Mat mask;
    cv::warpAffine(image.image, picture, bedToOverlay, scene.bed().size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpAffine(placed.layer.mask, mask, bedToOverlay, scene.bed().size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
    return {picture, mask};
}

void expectFootprintAndPicture(OverheadBed& setup, bool mirrorX, std::optional<double> dpm, double frameScale = 1.0)
{
    const cv::Rect2d truth = setup.footprint(mirrorX);
    // The view lies inside the bed, so the crop is the camera's and not the bed's.
    ASSERT_GT(truth.x, 5.0);
    ASSERT_GT(truth.y, 5.0);
    ASSERT_LT(truth.x + truth.width, bedMm.width() - 5.0);
    ASSERT_LT(truth.y + truth.height, bedMm.height() - 5.0);
    const Placed placed = projectScene(setup, mirrorX, dpm, frameScale);
    EXPECT_NEAR(placed.boundsMm.x, truth.x, 1.0);
    EXPECT_NEAR(placed.boundsMm.y, truth.y, 1.0);
    EXPECT_NEAR(placed.boundsMm.x + placed.boundsMm.width, truth.x + truth.width, 1.0);
    EXPECT_NEAR(placed.boundsMm.y + placed.boundsMm.height, truth.y + truth.height, 1.0);

    auto [picture, mask] = onBedPicture(placed, setup.scene);
    // Inside the footprint, away from its resampled edge.
    cv::erode(mask > 0, mask, cv::Mat(), cv::Point(-1, -1), 8);
    ASSERT_GT(cv::countNonZero(mask), int(picture.total() / 4));
    cv::Mat difference;
    cv::absdiff(picture, setup.scene.bed(), difference);
    const double placedDifference = cv::mean(difference, mask)[0];
    EXPECT_LT(placedDifference, 12.0);
    // The bound tells a misplacement: the overlay 1.5 mm to the side (the squares are 60 grey levels on 220).
    cv::Mat shifted;
    const double sideways = 1.5 * setup.scene.pixelsPerMm();
    cv::warpAffine(picture, shifted, cv::Matx23d(1, 0, sideways, 0, 1, 0), picture.size());
    cv::absdiff(shifted, setup.scene.bed(), difference);
    EXPECT_GT(cv::mean(difference, mask)[0], 12.0) << "placed " << placedDifference;
}

} // namespace

TEST(OverlayProjectionScene, TheOverlayLiesOnTheCamerasFootprintAndShowsTheBed)
{
    OverheadBed setup;
    SCOPED_TRACE("natural resolution");
    expectFootprintAndPicture(setup, false, std::nullopt);
}

TEST(OverlayProjectionScene, AtTheBedPicturesResolutionTooAndOnAMirroringDevice)
{
    OverheadBed setup;
    for (const bool mirrorX : {false, true}) {
        SCOPED_TRACE(mirrorX ? "mirrors X" : "plain");
        expectFootprintAndPicture(setup, mirrorX, 10000.0);
    }
}

TEST(OverlayProjectionScene, AStreamSmallerThanItsAlignmentSeesTheSameBed)
{
    OverheadBed setup;
    SCOPED_TRACE("640 x 480 frames, lens and alignment made at 1280 x 960");
    // A camera that does not say how its smaller mode is made: no overlay.
    const UserDeviceCamera camera = setup.camera(false);
    const OverlayAlignment unknown =
        overlayAlignmentFor(camera, camera.ImageAlignments.first().get(), &setup.lens, QSize(640, 480), {});
    EXPECT_EQ(unknown.kind, OverlayAlignmentKind::Refused);
    // One that says both modes show its whole sensor.
    SensorModes modes;
    modes.add(QSize(1280, 960), SensorWindow{QRect(0, 0, 2560, 1920)});
    modes.add(QSize(640, 480), SensorWindow{QRect(0, 0, 2560, 1920)});
    setup.lens.setSensorModes(modes);
    expectFootprintAndPicture(setup, false, 10000.0, 0.5);
}
