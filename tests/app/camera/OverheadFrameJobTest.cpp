#include "camera/alignment/OverheadFrameJob.h"

#include "tags/AprilTagDictionary.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include "SyntheticCameraScene.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace {

constexpr double tagMm = 20.0;

// Five 20 mm tags at the corners and the middle of a 220 x 220 mm zone on a 400 x 300 mm bed.
struct PlacedTag {
    int id;
    cv::Point2d topLeft;
};
const PlacedTag zoneTags[] = {
    {260, {90, 40}}, {261, {290, 40}}, {262, {290, 240}}, {263, {90, 240}}, {264, {190, 140}}};

// The overhead camera of the alignment tests: 1280 x 960, standard lens,
// 650 mm above the bed, tilted 6 degrees; frames undistorted with the true lens.
struct OverheadScene {
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    FeatureMap target;
    explicit OverheadScene(bool drawTwice = false)
    {
        for (const PlacedTag& tag : zoneTags) {
            scene.drawTag(tag.id, tag.topLeft, tagMm);
            QList<QPointF> corners;
            for (const cv::Point2d& c : scene.tagCornersMm(tag.topLeft, tagMm))
                corners.append(QPointF(c.x, c.y));
            target.insert(tagFeatureName(tag.id), corners);
        }
        if (drawTwice)
            scene.drawTag(264, cv::Point2d(20, 140), tagMm);
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    }
    cv::Mat undistortedFrame() const
    {
        cv::Mat frame;
        cv::undistort(scene.render(), frame, scene.lens().cameraMatrix, scene.lens().coefficients);
        return frame;
    }
    OverheadFrameJob job(const cv::Mat& frame) const
    {
        OverheadFrameJob job;
        job.frame = frame;
        job.frameWidth = frame.cols;
        job.frameHeight = frame.rows;
        job.imageSize = QSize(frame.cols, frame.rows);
        job.markersLayer = std::make_shared<VisionMarkersInteractionLayer>();
        useMarkerStateColours(*job.markersLayer);
        job.tagSize = float(tagMm);
        job.tagGap = float(tagMm / 2);
        job.targetFeatures = target;
        job.runDetector = true;
        job.useTags = true;
        job.dictionary = makeAprilTagDictionary(true);
        return job;
    }
};

cv::Point2d throughMatrix(const cv::Mat& m, cv::Point2d p)
{
    const cv::Vec3d q = cv::Matx33d(m) * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

} // namespace

TEST(OverheadFrameJob, TheTagsOfAnOverheadViewGiveTheBedMappingAndItsResolution)
{
    const OverheadScene setup;
    OverheadFrameJob job = setup.job(setup.undistortedFrame());
    job.detectTags();
    ASSERT_EQ(job.detectedIds.size(), 5u);
    ASSERT_FALSE(job.inverseHomography.empty());
    for (const PlacedTag& tag : zoneTags)
        EXPECT_EQ(job.detectedFeatures.value(tagFeatureName(tag.id)).size(), 4) << tag.id;

    // 25 pixels spread over the bed's part of the view land within half a millimetre of the truth.
    const cv::Point2d from = setup.scene.bedToUndistortedPixel(cv::Point2d(40, 20));
    const cv::Point2d to = setup.scene.bedToUndistortedPixel(cv::Point2d(360, 280));
    double worst = 0.0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const cv::Point2d pixel(from.x + (to.x - from.x) * i / 4.0, from.y + (to.y - from.y) * j / 4.0);
            const cv::Point2d truth = setup.scene.undistortedPixelToBed(pixel);
            worst = std::max(worst, cv::norm(throughMatrix(job.inverseHomography, pixel) - truth));
        }
    }
    EXPECT_LT(worst, 0.5);
    const double truePerMm = setup.scene.pixelsPerMmAtCentre();
    EXPECT_NEAR(job.dotsPerMm, truePerMm, truePerMm * 0.01);
    // The cross lies one tag size around the image centre.
    const cv::Point2d centre = (job.crossPx[0] + job.crossPx[1]) / 2.0;
    EXPECT_NEAR(centre.x, 640.0, 0.5);
    EXPECT_NEAR(centre.y, 480.0, 0.5);
}

TEST(OverheadFrameJob, AMirroredViewIsReadUnderThePlainIdsAndARepeatedIdIsDropped)
{
    const OverheadScene setup;
    const cv::Mat frame = setup.undistortedFrame();
    OverheadFrameJob plain = setup.job(frame);
    plain.detectTags();
    cv::Mat flipped;
    cv::flip(frame, flipped, 1);
    OverheadFrameJob mirrored = setup.job(flipped);
    mirrored.detectTags();
    ASSERT_EQ(mirrored.detectedIds.size(), plain.detectedIds.size());
    const float right = float(frame.cols - 1);
    for (size_t k = 0; k < plain.detectedIds.size(); ++k) {
        const auto at = std::find(mirrored.detectedIds.begin(), mirrored.detectedIds.end(), plain.detectedIds[k]);
        ASSERT_NE(at, mirrored.detectedIds.end()) << plain.detectedIds[k];
        const std::vector<cv::Point2f>& seen = mirrored.detectedCorners[size_t(at - mirrored.detectedIds.begin())];
        const std::vector<cv::Point2f>& was = plain.detectedCorners[k];
        // The mirrored code's corners (c1, c0, c3, c2 of the tag) are put back in the
        // tag's own order: each is the mirror image of the same corner in the plain view.
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(seen[c].x, right - was[c].x, 0.6) << plain.detectedIds[k];
            EXPECT_NEAR(seen[c].y, was[c].y, 0.6) << plain.detectedIds[k];
        }
    }
    // The plain dictionary does not read the mirrored view.
    OverheadFrameJob plainDictionary = setup.job(flipped);
    plainDictionary.dictionary = makeAprilTagDictionary(false);
    plainDictionary.detectTags();
    EXPECT_TRUE(plainDictionary.detectedIds.empty());

    const OverheadScene twice(true);
    OverheadFrameJob repeated = twice.job(twice.undistortedFrame());
    repeated.detectTags();
    EXPECT_EQ(repeated.detectedIds.size(), 4u);
    EXPECT_EQ(std::count(repeated.detectedIds.begin(), repeated.detectedIds.end(), 264), 0);
    EXPECT_FALSE(repeated.inverseHomography.empty()) << "the other four still give the mapping";
}

TEST(OverheadFrameJob, NamedFeaturesPairByNameAndTheResolutionRoundsUp)
{
    // A 21 mm square whose arms measure 210.4 and 209.8 pixels: 10.0047 rounds up to 10.01.
    OverheadFrameJob job;
    job.frameWidth = 1280;
    job.frameHeight = 960;
    job.tagSize = 21.0f;
    const QPointF mm[4] = {{0, 0}, {21, 0}, {21, 21}, {0, 21}};
    for (int k = 0; k < 4; ++k) {
        addFiducialMarker(job.targetFeatures, mm[k], k + 1);
        addFiducialMarker(job.detectedFeatures,
                          QPointF(530 + mm[k].x() * 210.4 / 21.0, 370 + mm[k].y() * 209.8 / 21.0), k + 1);
    }
    job.detectTags();
    ASSERT_FALSE(job.homography.empty());
    // The features travel as single-precision points.
    EXPECT_NEAR(cv::norm(job.crossPx[1] - job.crossPx[0]), 210.4, 1e-3);
    EXPECT_NEAR(cv::norm(job.crossPx[3] - job.crossPx[2]), 209.8, 1e-3);
    EXPECT_DOUBLE_EQ(job.dotsPerMm, 10.01);

    struct Case {
        const char* what;
        FeatureMap detected;
        FeatureMap target;
    };
    FeatureMap fourFiducials;
    for (int k = 0; k < 4; ++k)
        addFiducialMarker(fourFiducials, mm[k], k + 1);
    FeatureMap otherNames;
    for (int k = 0; k < 4; ++k)
        addFiducialMarker(otherNames, mm[k], k + 5);
    FeatureMap twoPointsEach;
    for (int k = 0; k < 4; ++k)
        twoPointsEach.insert(QStringLiteral("FIDUCIAL:%1").arg(k + 1), {mm[k], mm[k]});
    FeatureMap onePair;
    addFiducialMarker(onePair, mm[0], 1);
    const Case refused[] = {
        {"no detections", {}, fourFiducials},
        {"names the target lacks", otherNames, fourFiducials},
        {"other point counts", twoPointsEach, fourFiducials},
        {"too few pairs for a perspective", onePair, fourFiducials},
    };
    for (const Case& c : refused) {
        OverheadFrameJob none;
        none.frameWidth = 1280;
        none.frameHeight = 960;
        none.detectedFeatures = c.detected;
        none.targetFeatures = c.target;
        none.detectTags();
        EXPECT_TRUE(none.inverseHomography.empty()) << c.what;
        EXPECT_EQ(none.dotsPerMm, 0.0) << c.what;
    }
}
