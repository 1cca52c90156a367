#include "camera/overlay/OverlayProjection.h"
#include "camera/overlay/OverlayProjectionAlignment.h"
#include "camera/overlay/OverlayProjectionJob.h"

#include "OverlayRecords.h"
#include "support/MessageCapture.h"

#include "base/RenderPreferences.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/CameraTypes.h"
#include "device/LegacyPerspective.h"
#include "device/SensorModes.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const QSizeF bed(800, 500);

// A 200 x 125 frame seeing the whole bed, 4 mm a pixel, its top row at the far edge.
const cv::Matx33d wholeBed(4, 0, 0, 0, -4, 500, 0, 0, 1);
// A 200 x 250 frame seeing the bed's left half, 2 mm a pixel.
const cv::Matx33d leftHalf(2, 0, 0, 0, -2, 500, 0, 0, 1);
// A horizon crosses the frame: its outline on the bed folds over.
const cv::Matx33d horizon(1, 0, 0, 0, 1, 0, 0, 0.01, -1);

OverlayAlignment aligned(const cv::Matx33d& projection, double dpm)
{
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::Aligned;
    alignment.projection = cv::Mat(projection).clone();
    alignment.dpm = dpm;
    return alignment;
}

OverlayAlignment legacyMap(const cv::Matx33d& perspective, double mapScale)
{
    OverlayAlignment alignment;
    alignment.kind = OverlayAlignmentKind::LegacyMap;
    alignment.legacyPerspective = cv::Mat(perspective).clone();
    alignment.mapScale = mapScale;
    return alignment;
}

// A grey frame whose every pixel differs from its mirror images.
cv::Mat gradientFrame(cv::Size size)
{
    cv::Mat frame(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            frame.at<uchar>(y, x) = uchar((x * 7 + y * 3 + (x * y) % 11) % 256);
    return frame;
}

OverlayProjectionInput inputFor(cv::Size frame, OverlayAlignment alignment, std::optional<double> dpm, bool crop)
{
    OverlayProjectionInput input;
    input.image = cv::Mat(frame, CV_8UC1, cv::Scalar(128));
    input.frameSize = QSize(frame.width, frame.height);
    input.alignment = std::move(alignment);
    input.bed = bed;
    input.dpm = dpm;
    input.crop = crop;
    return input;
}

struct ProjectionCase {
    const char* name;
    cv::Size frame;
    OverlayAlignment alignment;
    std::optional<double> dpm;
    bool crop;
    int maxSize;
    bool projected;
    int expectedDpm;
    QSize raster;
    QRect rect;
    Point2 offset;
};

} // namespace

TEST(OverlayProjection, EachCaseGivesItsResolutionRasterRectangleAndOffset)
{
    const ProgramImageLimit limit;
    const ProjectionCase cases[] = {
        {"override 5000, no crop", {200, 125}, aligned(wholeBed, 250), 5000.0, false, 8, true, 5000, {4000, 2500},
         {0, 0, 4000, 2500}, {0, 0}},
        {"alignment 15000 capped at size 8", {200, 125}, aligned(wholeBed, 15000), std::nullopt, false, 8, true, 10240,
         {8192, 5120}, {0, 0, 8192, 5120}, {0, 0}},
        {"left half, crop", {200, 250}, aligned(leftHalf, 500), 1000.0, true, 8, true, 1000, {800, 500},
         {0, 0, 400, 500}, {-200, 0}},
        {"outline folds over, crop", {200, 200}, aligned(horizon, 1000), 1000.0, true, 8, true, 1000, {800, 500},
         {0, 0, 800, 500}, {0, 0}},
        {"no alignment, override", {640, 480}, OverlayAlignment{}, 5000.0, true, 8, false, 1000, {},
         {0, 0, 640, 480}, {0, 0}},
        {"older map, 2592 wide, scale 1", {2592, 1944}, legacyMap(cv::Matx33d::eye(), 1.0), std::nullopt, false, 8,
         true, 5800, {4640, 2900}, {0, 0, 4640, 2900}, {0, 0}},
        {"older map, scale 2, capped", {2592, 1944}, legacyMap(cv::Matx33d::eye(), 2.0), std::nullopt, false, 8, true,
         10240, {8192, 5120}, {0, 0, 8192, 5120}, {0, 0}},
        {"older map without a scale", {2592, 1944}, legacyMap(cv::Matx33d::eye(), 0.0), 5000.0, true, 8, false, 1000,
         {}, {0, 0, 2592, 1944}, {0, 0}},
        {"size 0: no cap", {200, 125}, aligned(wholeBed, 15000), std::nullopt, false, 0, true, 15000, {12000, 7500},
         {0, 0, 12000, 7500}, {0, 0}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayProjectionInput input = inputFor(c.frame, c.alignment, c.dpm, c.crop);
        input.maxSize = c.maxSize;
        const std::optional<OverlayProjectionPlan> plan = planOverlayProjection(input);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->projected, c.projected);
        EXPECT_EQ(plan->dpm, c.expectedDpm);
        if (c.projected) {
            EXPECT_EQ(plan->raster, c.raster);
        }
        EXPECT_EQ(plan->rect, c.rect);
        EXPECT_FLOAT_EQ(plan->centreOffset.x, c.offset.x);
        EXPECT_FLOAT_EQ(plan->centreOffset.y, c.offset.y);
    }
}

TEST(OverlayProjection, TheBedRasterShowsTheFrameWhereItsProjectionPutsIt)
{
    // 200 x 125 frame, 4 mm a pixel, at DPM 250: one raster pixel per frame pixel.
    OverlayProjectionInput input = inputFor({200, 125}, aligned(wholeBed, 250), 250.0, false);
    input.image = gradientFrame({200, 125});
    const std::optional<ProjectedOverlay> out = projectOverlayImage(input, overlayBackgroundColour(false));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->image.size(), cv::Size(200, 125));
    // The projection's pixel coordinates are corners: frame pixel u lies half a raster pixel on.
    cv::Mat expected;
    cv::warpAffine(input.image, expected, cv::Matx23d(1, 0, -0.5, 0, 1, -0.5), {200, 125}, cv::INTER_CUBIC,
                   cv::BORDER_CONSTANT, cv::Scalar(248));
    cv::Mat difference;
    cv::absdiff(out->image(cv::Rect(1, 1, 198, 123)), expected(cv::Rect(1, 1, 198, 123)), difference);
    EXPECT_LE(cv::norm(difference, cv::NORM_INF), 1.0);
}

TEST(OverlayProjection, AMirroringDeviceGetsTheMirrorImagePixelByPixel)
{
    OverlayProjectionInput input = inputFor({200, 125}, aligned(wholeBed, 250), 250.0, false);
    input.image = gradientFrame({200, 125});
    const cv::Scalar fill = overlayBackgroundColour(true);
    const cv::Mat plain = projectOverlayImage(input, fill)->image;
    struct Mirror {
        bool x, y;
        int flipCode;
    };
    for (const Mirror m : {Mirror{true, false, 1}, Mirror{false, true, 0}, Mirror{true, true, -1}}) {
        SCOPED_TRACE(testing::Message() << "mirror x " << m.x << " y " << m.y);
        input.mirrorX = m.x;
        input.mirrorY = m.y;
        const cv::Mat mirrored = projectOverlayImage(input, fill)->image;
        ASSERT_EQ(mirrored.size(), plain.size());
        cv::Mat flipped;
        cv::flip(plain, flipped, m.flipCode);
        EXPECT_EQ(cv::norm(mirrored, flipped, cv::NORM_INF), 0.0);
        EXPECT_GT(cv::norm(mirrored, plain, cv::NORM_INF), 0.0);
    }
}

TEST(OverlayProjection, TheMaskIsWarpedWithTheImageAndFilledWithZero)
{
    OverlayProjectionInput input = inputFor({200, 250}, aligned(leftHalf, 500), 1000.0, true);
    const cv::Mat weights(250, 200, CV_8UC1, cv::Scalar(200));
    const std::optional<ProjectedOverlayLayer> layer =
        projectOverlayLayer(input, overlayBackgroundColour(false), weights);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->image.rect, QRect(0, 0, 400, 500));
    ASSERT_EQ(layer->mask.size(), cv::Size(400, 500));
    ASSERT_EQ(layer->image.image.size(), cv::Size(400, 500));
    EXPECT_EQ(layer->mask.at<uchar>(250, 200), 200);
    // Uncropped, the right half of the bed is outside the view: weight 0, image the fill.
    input.crop = false;
    const std::optional<ProjectedOverlayLayer> whole =
        projectOverlayLayer(input, overlayBackgroundColour(false), weights);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->mask.at<uchar>(250, 600), 0);
    EXPECT_EQ(whole->image.image.at<uchar>(250, 600), 248);
    EXPECT_EQ(whole->image.image.at<uchar>(250, 200), 128);
}

TEST(OverlayProjection, ARasterBeyondTheAllocationLimitIsRefusedAndLogged)
{
    const ProgramImageLimit limit;
    MessageCapture log;
    OverlayProjectionInput input = inputFor({200, 125}, aligned(wholeBed, 10000000), std::nullopt, true);
    input.maxSize = 100000; // a cap far above the alignment's resolution
    EXPECT_FALSE(planOverlayProjection(input));
    EXPECT_FALSE(projectOverlayImage(input, overlayBackgroundColour(false)));
    EXPECT_FALSE(projectOverlayLayer(input, overlayBackgroundColour(false), cv::Mat(125, 200, CV_8UC1)));
    EXPECT_TRUE(log.messages().join('\n').contains("OVERLAY: overlay raster refused"));
    // A resolution of 0 (an alignment without one) has no raster either.
    input.alignment.dpm = 0;
    EXPECT_FALSE(planOverlayProjection(input));

    // Sides within bounds but over the memory limit: 24000 x 15000 colour pixels are 1.4 GB.
    input.image = cv::Mat(125, 200, CV_8UC4);
    input.alignment.dpm = 30000;
    EXPECT_FALSE(planOverlayProjection(input));
    // The default size's colour raster fits: 8192 x 5120.
    input.maxSize = 8;
    const auto fits = planOverlayProjection(input);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->raster, QSize(8192, 5120));
}

TEST(OverlayProjection, AViewOutsideTheBedDeliversAnEmptyImageNotTheFrame)
{
    const cv::Matx33d beyond(4, 0, 2000, 0, -4, 500, 0, 0, 1); // starts 2 m right of the bed
    const std::optional<ProjectedOverlay> out =
        projectOverlayImage(inputFor({200, 125}, aligned(beyond, 250), 250.0, true), overlayBackgroundColour(false));
    ASSERT_TRUE(out);
    EXPECT_LT(out->rect.width() * out->rect.height(), 1);
    EXPECT_TRUE(out->image.empty());
}

TEST(OverlayProjection, TheOlderMapLandsWhereItsConvertedProjectionDoes)
{
    // A mild perspective of the older map, made on the frame's own size.
    const cv::Matx33d perspective(1.1, 0.02, -40, -0.01, 1.05, 30, 0.00001, 0.00002, 1);
    const cv::Size frame(2592, 1944);
    for (const bool mirrorX : {false, true}) {
        SCOPED_TRACE(mirrorX ? "mirrored X" : "plain");
        setDeviceMirror(mirrorX, false); // the converter reads the device's flags
        OverlayProjectionInput legacy = inputFor(frame, legacyMap(perspective, 1.25), std::nullopt, false);
        legacy.mirrorX = mirrorX;
        const double natural = 2592 / 2592.0 * 5800.0 * 1.25;
        const cv::Mat inMm = legacyPerspectiveToProjection(cv::Mat(perspective), QSizeF(2592, 1944), natural, bed);
        OverlayProjectionInput converted = inputFor(frame, aligned(cv::Matx33d(inMm), natural), std::nullopt, false);
        converted.mirrorX = mirrorX;
        const auto a = planOverlayProjection(legacy);
        const auto b = planOverlayProjection(converted);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->dpm, 7250);
        EXPECT_EQ(a->raster, b->raster);
        for (const cv::Point2d p : {cv::Point2d(0, 0), cv::Point2d(2592, 0), cv::Point2d(1296, 972), cv::Point2d(0, 1944)}) {
            const cv::Point2d pa = throughMatrix(a->transform, p);
            const cv::Point2d pb = throughMatrix(b->transform, p);
            EXPECT_LT(cv::norm(pa - pb), 0.05) << p;
        }
    }
    setDeviceMirror(false, false);
}

TEST(OverlayProjectionAlignment, HeightInterpolationBlendsTheAlignmentsAroundTheMaterial)
{
    const cv::Size frame(200, 125);
    UserDeviceCamera camera;
    camera.setMountType(MountOverhead);
    const cv::Matx33d raised(4.4, 0, 10, 0, -4.4, 520, 0, 0, 1);
    camera.ImageAlignments = {alignmentRecord(wholeBed, 250, frame, 0.0), alignmentRecord(raised, 350, frame, 10.0)};
    const ShownMaterialHeight height(5.0f);
    MessageCapture log;
    const OverlayAlignment blended =
        overlayAlignmentFor(camera, camera.ImageAlignments.first().get(), nullptr, {200, 125}, {});
    ASSERT_EQ(blended.kind, OverlayAlignmentKind::Aligned);
    EXPECT_DOUBLE_EQ(blended.dpm, 300.0);
    const cv::Point2d corner = throughMatrix(blended.projection, {200, 125});
    EXPECT_NEAR(corner.x, (800 + 890) / 2.0, 1e-9);
    EXPECT_NEAR(corner.y, (0 - 30) / 2.0, 1e-9);
    EXPECT_TRUE(log.messages().join('\n').contains("OVERLAY: ProjectionOverlayImage interpolated"));

    // Switched off, the stream's own alignment applies whatever the height.
    camera.json.insert("AlignmentInterpolateByHeight", false);
    log.clear();
    const OverlayAlignment own = overlayAlignmentFor(camera, camera.ImageAlignments.last().get(), nullptr, {200, 125}, {});
    EXPECT_DOUBLE_EQ(own.dpm, 350.0);
    EXPECT_NEAR(throughMatrix(own.projection, {200, 125}).x, 890.0, 1e-9);
    EXPECT_TRUE(log.messages().join('\n').contains("OVERLAY: ProjectionOverlayImage streamAlignment: at 10"));
}

TEST(OverlayProjectionAlignment, AHeadCameraMovesWithTheHeadAndOtherCamerasDoNot)
{
    const cv::Size frame(200, 125);
    const cv::Matx33d aroundHead(0.5, 0, -50, 0, -0.5, 31.25, 0, 0, 1);
    for (const int mount : {int(MountHead), int(MountOverhead)}) {
        for (const bool interpolate : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mount " << mount << " interpolate " << interpolate);
            UserDeviceCamera camera;
            camera.setMountType(mount);
            camera.json.insert("AlignmentInterpolateByHeight", interpolate);
            camera.ImageAlignments = {alignmentRecord(aroundHead, 2000, frame)};
            const OverlayAlignment a =
                overlayAlignmentFor(camera, camera.ImageAlignments.first().get(), nullptr, {200, 125}, {300, 120});
            const cv::Point2d centre = throughMatrix(a.projection, {100, 62.5});
            const cv::Point2d expected = mount == MountHead ? cv::Point2d(300, 120) : cv::Point2d(0, 0);
            EXPECT_NEAR(cv::norm(centre - expected), 0.0, 1e-9);
            EXPECT_DOUBLE_EQ(a.projection.at<double>(2, 2), 1.0);
        }
    }
}

TEST(OverlayProjectionAlignment, WithoutAValidAlignmentTheOlderMapOrNothingApplies)
{
    UserDeviceCamera camera;
    camera.ImageAlignments = {alignmentRecord(wholeBed, 250, {200, 125})};
    UserDeviceCameraAlignment invalid;
    EXPECT_EQ(overlayAlignmentFor(camera, &invalid, nullptr, {200, 125}, {}).kind, OverlayAlignmentKind::None);
    EXPECT_EQ(overlayAlignmentFor(camera, nullptr, nullptr, {200, 125}, {}).kind, OverlayAlignmentKind::None);

    CameraReproject lens;
    lens.calibrationSize = cv::Size(1296, 972);
    lens.setPerspective(cv::Mat(cv::Matx33d(1, 0, 8, 0, 1, 4, 0, 0, 1)), cv::Size(1296, 972));
    camera.json.insert("mapScale", 1.5);
    // The older map knows no crop: it holds only at a mode the camera says
    // shows what the map's own showed.
    const OverlayAlignment unknown = overlayAlignmentFor(camera, nullptr, &lens, {2592, 1944}, {});
    EXPECT_EQ(unknown.kind, OverlayAlignmentKind::Refused);
    EXPECT_EQ(unknown.refusal, "This alignment was made at 1296 \u00d7 972. Align the camera again for 2592 \u00d7 1944.");
    SensorModes modes;
    modes.add({1296, 972}, SensorWindow{QRect(0, 0, 2592, 1944)});
    modes.add({2592, 1944}, SensorWindow{QRect(0, 0, 2592, 1944)});
    modes.add({1296, 972 / 2}, SensorWindow{QRect(0, 486, 2592, 972)});
    lens.setSensorModes(modes);
    const OverlayAlignment old = overlayAlignmentFor(camera, nullptr, &lens, {2592, 1944}, {});
    ASSERT_EQ(old.kind, OverlayAlignmentKind::LegacyMap);
    EXPECT_DOUBLE_EQ(old.mapScale, 1.5);
    EXPECT_DOUBLE_EQ(old.legacyPerspective.at<double>(0, 2), 16.0); // rescaled to the frame
    EXPECT_EQ(overlayAlignmentFor(camera, nullptr, &lens, {1296, 972 / 2}, {}).kind, OverlayAlignmentKind::Refused)
        << "a cut of the map's picture";
}

TEST(OverlayProjection, TheAutomaticResolutionIsCappedByTheMaximumSizeUnlessItIsZero)
{
    EXPECT_EQ(overlayDpmCap(8, {800, 500}), 10240);
    EXPECT_EQ(overlayDpmCap(8, {500, 800}), 10240); // the longer side either way
    EXPECT_EQ(overlayDpmCap(1, {300, 200}), 3420);  // 1024 / 0.3 = 3413.3, up to a multiple of 10
    EXPECT_EQ(overlayDpmCap(0, {800, 500}), 0);
    EXPECT_EQ(overlayDpmCap(8, {0, 0}), 0);
}

TEST(OverlayProjectionJob, TheLensModelsMaskWeighsTheProjectedFrameFromItsCentre)
{
    // Without a calibration the frame passes the lens model unchanged; its mask is the centre weighting.
    CameraReproject lens;
    for (const cv::Size frame : {cv::Size(200, 250), cv::Size(100, 125)}) {
        SCOPED_TRACE(frame.width);
        const cv::Matx33d view(400.0 / frame.width, 0, 0, 0, -500.0 / frame.height, 500, 0, 0, 1); // the left half
        OverlayProjectionInput input = inputFor(frame, aligned(view, 1000), 1000.0, true);
        const cv::Mat image = gradientFrame(frame);
        const std::optional<ProjectedOverlayLayer> layer =
            undistortAndProjectLayer(lens, image, input, overlayBackgroundColour(false));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->image.rect, QRect(0, 0, 400, 500));
        ASSERT_EQ(layer->mask.size(), cv::Size(400, 500));
        EXPECT_GT(layer->mask.at<uchar>(250, 200), 240);
        EXPECT_LT(layer->mask.at<uchar>(2, 2), 20);
        EXPECT_EQ(layer->mask.size(), lens.ComputeUndistortMask().size() * (400 / frame.width));
        const std::optional<ProjectedOverlay> alone = undistortAndProject(lens, image, input, overlayBackgroundColour(false));
        ASSERT_TRUE(alone);
        EXPECT_EQ(cv::norm(alone->image, layer->image.image, cv::NORM_INF), 0.0);
    }
}
