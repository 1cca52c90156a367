// Lens calibration from synthetic views of the calibration board: the views
// are rendered through a known lens, the tags found by the detector, and the
// calibration must recover the lens.

#include "SyntheticBoardCamera.h"

#include "device/CalibrationPoses.h"
#include "device/CameraReproject.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

constexpr int viewCount = 10;
constexpr int boardTags = SyntheticBoardCamera::columns * SyntheticBoardCamera::rows;

struct RenderedViews {
    SyntheticBoardCamera camera;
    std::vector<BoardPose> poses;
    std::vector<cv::Mat> images;
    std::vector<TagDetections> detections;
};

// The board moved about the middle of the view (poses), or held at the
// guided places and towards the edges (heldPoses, distanceMm away).
RenderedViews renderViews(SyntheticLens lens, double heldAtMm = 0.0)
{
    RenderedViews views{SyntheticBoardCamera(std::move(lens)), {}, {}, {}};
    views.poses = heldAtMm > 0.0 ? views.camera.heldPoses(viewCount, heldAtMm) : views.camera.poses(viewCount);
    const auto dictionary = makeAprilTagDictionary(false);
    for (const BoardPose& pose : views.poses) {
        views.images.push_back(views.camera.render(pose));
        views.detections.push_back(detectTags(views.images.back(), dictionary));
    }
    return views;
}

// The views' detections as the captures of one calibration.
CameraReproject capturesOf(const RenderedViews& views)
{
    CameraReproject lens;
    lens.setImageSize(views.camera.lens().size);
    for (const TagDetections& found : views.detections)
        lens.addCapturedTagView(found.byId());
    return lens;
}

CameraReproject calibrated(const RenderedViews& views, bool fisheye)
{
    CameraReproject lens = capturesOf(views);
    lens.isFisheye = fisheye;
    lens.calibrateCapturedViews();
    return lens;
}

// The largest distance of the points from their least-squares line.
double bow(const std::vector<cv::Point2f>& points)
{
    cv::Vec4f line;
    cv::fitLine(points, line, cv::DIST_L2, 0, 0.01, 0.01);
    double worst = 0.0;
    for (const cv::Point2f& p : points)
        worst = std::max(worst, std::abs(double((p.x - line[2]) * line[1] - (p.y - line[3]) * line[0])));
    return worst;
}

// The first corners of one line of tags of the board, as detected: a row
// (ids along X) or a column (ids along Y).
struct BoardLine {
    bool column = false;
    int index = 0;

    std::vector<cv::Point2f> corners(const TagDetections& found) const
    {
        const auto byId = found.byId();
        const int count = column ? SyntheticBoardCamera::rows : SyntheticBoardCamera::columns;
        std::vector<cv::Point2f> points;
        for (int k = 0; k < count; ++k) {
            const int id = SyntheticBoardCamera::firstId
                + (column ? index + k * SyntheticBoardCamera::columns : index * SyntheticBoardCamera::columns + k);
            if (byId.contains(id))
                points.push_back(byId.value(id)[0]);
        }
        return points;
    }
    size_t expected() const { return size_t(column ? SyntheticBoardCamera::rows : SyntheticBoardCamera::columns); }
};

const RenderedViews& standardViews()
{
    static const RenderedViews views = renderViews(SyntheticLens::standard());
    return views;
}

} // namespace

TEST(LensCalibrationViews, RendererAgreesWithOpenCvCameraModel)
{
    const RenderedViews& views = standardViews();
    for (size_t v = 0; v < views.poses.size(); ++v) {
        const TagDetections& found = views.detections[v];
        ASSERT_EQ(found.ids.size(), size_t(boardTags)) << "view " << v;
        double sum = 0.0;
        for (size_t i = 0; i < found.ids.size(); ++i) {
            const std::vector<cv::Point2f> expected = views.camera.projectTag(views.poses[v], found.ids[i]);
            for (int c = 0; c < 4; ++c)
                sum += cv::norm(found.corners[i][size_t(c)] - expected[size_t(c)]);
        }
        EXPECT_LT(sum / double(found.ids.size() * 4), 0.5) << "view " << v;
    }
}

TEST(LensCalibrationViews, StandardLensIsRecovered)
{
    const RenderedViews& views = standardViews();
    const CameraReproject lens = calibrated(views, false);
    ASSERT_TRUE(lens.isCalibrated);
    EXPECT_EQ(lens.viewCount, viewCount);
    ASSERT_EQ(lens.imagePoints.size(), size_t(4 * viewCount));
    const cv::Mat& k = lens.cameraMatrix;
    EXPECT_NEAR(k.at<double>(0, 0), 1000.0, 10.0);
    EXPECT_NEAR(k.at<double>(1, 1), 1004.0, 10.04);
    EXPECT_NEAR(k.at<double>(0, 2), 645.0, 3.0);
    EXPECT_NEAR(k.at<double>(1, 2), 478.0, 3.0);
    EXPECT_NEAR(lens.distCoeffs.at<double>(0), -0.28, 0.02);
    EXPECT_NEAR(lens.distCoeffs.at<double>(1), 0.09, 0.05);
    EXPECT_LT(lens.avgReprojectionError, 0.5f);
    EXPECT_GT(lens.avgReprojectionError, 0.0f);
}

TEST(LensCalibrationViews, UndistortionStraightensBoardRows)
{
    const RenderedViews& views = standardViews();
    CameraReproject lens = calibrated(views, false);
    ASSERT_TRUE(lens.isCalibrated);
    const auto dictionary = makeAprilTagDictionary(false);
    // The outer row or column that bows most in any view.
    size_t most = 0;
    BoardLine line;
    double worst = 0.0;
    const QList<BoardLine> outer{{false, 0}, {false, SyntheticBoardCamera::rows - 1}, {true, 0},
                                 {true, SyntheticBoardCamera::columns - 1}};
    for (size_t v = 0; v < views.detections.size(); ++v) {
        for (const BoardLine& candidate : outer) {
            const double b = bow(candidate.corners(views.detections[v]));
            if (b > worst) {
                worst = b;
                most = v;
                line = candidate;
            }
        }
    }
    ASSERT_EQ(line.corners(views.detections[most]).size(), line.expected());
    EXPECT_GT(worst, 5.0);

    cv::Mat straight;
    lens.UndistortImage(views.images[most], straight, cv::Scalar(255));
    const std::vector<cv::Point2f> after = line.corners(detectTags(straight, dictionary));
    ASSERT_EQ(after.size(), line.expected());
    EXPECT_LT(bow(after), 0.7);
}

TEST(LensCalibrationViews, FisheyeLensIsRecovered)
{
    // Boards only about the middle leave the corners to the fit's
    // polynomial, which there turns back on itself: that fit is refused.
    const RenderedViews middle = renderViews(SyntheticLens::wideFisheye());
    const CameraReproject unsure = calibrated(middle, true);
    EXPECT_FALSE(unsure.isCalibrated);
    EXPECT_EQ(unsure.refusal, LensRefusal::NotOneToOne);

    const RenderedViews views = renderViews(SyntheticLens::wideFisheye(), 420.0);
    for (const TagDetections& found : views.detections)
        ASSERT_GT(found.ids.size(), size_t(boardTags / 2));
    const CameraReproject lens = calibrated(views, true);
    ASSERT_TRUE(lens.isCalibrated);
    ASSERT_EQ(lens.distCoeffs.total(), size_t(4));
    EXPECT_NEAR(lens.cameraMatrix.at<double>(0, 0), 660.0, 13.2);
    EXPECT_NEAR(lens.cameraMatrix.at<double>(1, 1), 664.0, 13.28);
}

TEST(LensCalibrationViews, ShuffledViewIsRejectedAsOutlier)
{
    CameraReproject lens = capturesOf(standardViews());
    std::vector<cv::Point2f> shuffled = lens.imagePoints.front();
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    lens.imagePoints.push_back(shuffled);
    lens.objectPoints.push_back(lens.objectPoints.front());
    const size_t before = lens.imagePoints.size();
    const int captures = lens.viewCount;

    cv::Mat matrix;
    cv::Mat coefficients;
    EXPECT_FALSE(lens.calibrate(lens.imageSize, matrix, coefficients));
    EXPECT_EQ(lens.lastViewError, CameraReproject::rejectedViewError);
    EXPECT_EQ(lens.imagePoints.size(), before - 1);
    EXPECT_EQ(lens.objectPoints.size(), before - 1);
    EXPECT_EQ(lens.viewCount, captures - 1);
}

TEST(LensCalibrationViews, HeldUndistortedMatrixKeepsItsPixels)
{
    const RenderedViews& views = standardViews();
    CameraReproject lens = calibrated(views, false);
    ASSERT_TRUE(lens.isCalibrated);
    cv::Mat first;
    lens.UndistortImage(views.images[0], first, cv::Scalar(0));
    const cv::Mat copy = first.clone();
    cv::Mat second;
    lens.UndistortImage(views.images[1], second, cv::Scalar(0));
    EXPECT_EQ(cv::norm(first, copy, cv::NORM_INF), 0.0);
    EXPECT_NE(first.data, second.data);
    // A result dropped before the next frame lets the buffer be reused.
    const uchar* buffer = second.data;
    second.release();
    first.release();
    cv::Mat third;
    lens.UndistortImage(views.images[2], third, cv::Scalar(0));
    EXPECT_EQ(third.data, buffer);
}

namespace {

// The standard lens's views, taken as the captures of one calibration.
CameraReproject capturedFrom(const SyntheticBoardCamera& camera, const std::vector<BoardPose>& poses)
{
    const auto dictionary = makeAprilTagDictionary(false);
    CameraReproject lens;
    lens.setImageSize(camera.lens().size);
    for (const BoardPose& pose : poses)
        lens.addCapturedTagView(detectTags(camera.render(pose), dictionary).byId());
    return lens;
}

} // namespace

TEST(LensCalibrationViews, CapturesThatLeaveTheFocalLengthFreeAreRefused)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const cv::Point2d middle(640, 480);
    std::vector<BoardPose> flatOnTheBed;
    for (const cv::Point2d& place : {cv::Point2d(320, 240), {960, 240}, {960, 720}, {320, 720}, middle})
        flatOnTheBed.push_back(camera.poseAt(place, 700, {0, 0, 0.05}));
    const struct {
        const char* what;
        std::vector<BoardPose> poses;
        LensRefusal expected;
    } cases[] = {
        {"one frontal capture", {camera.poseAt(middle, 600, {0, 0, 0})}, LensRefusal::TooFewPoses},
        {"five captures of a board that never moved",
         std::vector<BoardPose>(5, camera.poseAt(middle, 600, {0.1, 0.05, 0})), LensRefusal::TooFewPoses},
        {"a board lying flat on the bed in five places", flatOnTheBed, LensRefusal::TooLittleTilt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraReproject lens = capturedFrom(camera, c.poses);
        lens.calibrateCapturedViews();
        EXPECT_FALSE(lens.isCalibrated);
        EXPECT_EQ(lens.refusal, c.expected);
        EXPECT_TRUE(lensRefusalText(lens.refusal).startsWith(QLatin1String("Move the board")));
        // What is refused is a fit OpenCV gave: its focal length is far off.
        EXPECT_GT(std::abs(lens.cameraMatrix.at<double>(0, 0) / 1000.0 - 1.0), 0.2);
    }
}

TEST(LensCalibrationViews, HeldCapturesAreKept)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    CameraReproject lens = capturedFrom(camera, camera.heldPoses(5, 600));
    lens.calibrateCapturedViews();
    ASSERT_TRUE(lens.isCalibrated);
    EXPECT_EQ(lens.refusal, LensRefusal::None);
    EXPECT_NEAR(lens.cameraMatrix.at<double>(0, 0), 1000.0, 10.0);
    EXPECT_EQ(lens.measuredPoses().distinctPoses(), 5);
}

TEST(LensCalibrationViews, AFitWithANegativeFocalLengthIsRefused)
{
    CameraReproject lens = capturesOf(standardViews());
    std::vector<cv::Mat> rotations;
    ASSERT_TRUE(lens.calibrate(lens.imageSize, lens.cameraMatrix, lens.distCoeffs, &rotations));
    ASSERT_TRUE(lens.acceptFit(rotations));
    // As a fisheye fit once came back: the same views, the focal lengths turned negative.
    lens.cameraMatrix.at<double>(0, 0) = -11834.0;
    lens.cameraMatrix.at<double>(1, 1) = -11834.0;
    EXPECT_FALSE(lens.acceptFit(rotations));
    EXPECT_FALSE(lens.isCalibrated);
    EXPECT_EQ(lens.refusal, LensRefusal::FocalLength);
    EXPECT_EQ(lensRefusalText(lens.refusal), QLatin1String("The fitted focal length is not possible for this picture size."));
}
