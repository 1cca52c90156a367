#include "SyntheticCameraScene.h"

#include "tags/TagDetector.h"

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

struct Placed {
    int id;
    cv::Point2d topLeft;
};

// Tags spread over a 400 x 300 bed, 20 mm wide.
const Placed placed[] = {{0, {60, 50}}, {1, {320, 50}}, {2, {190, 140}}, {3, {60, 230}}, {4, {320, 230}}};

struct DetectionError {
    double corners = -1.0; // mean corner distance; -1 when a tag is missed
    double centres = -1.0; // mean distance of the tag centres (corner means)
};

// The corners on the tag's edges. The outline refinement puts them through
// the centres of the tag's outermost dark pixels, up to a pixel inside its
// edges; the detector's own sub-pixel step searches 11 x 11 pixels, which on
// a 30-pixel tag reaches its inner cells. A search window within the black
// border (an eighth of the side) finds the corner where the edges meet.
void refineOnBorder(const cv::Mat& frame, std::vector<cv::Point2f>& corners)
{
    const double side = (cv::norm(corners[1] - corners[0]) + cv::norm(corners[2] - corners[1]) +
                         cv::norm(corners[3] - corners[2]) + cv::norm(corners[0] - corners[3])) / 4.0;
    const int half = std::max(2, int(side / 8.0 * 0.8));
    cv::cornerSubPix(frame, corners, cv::Size(half, half), cv::Size(-1, -1),
                     {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 50, 0.001});
}

// How far the detected tags lie from cv::projectPoints of the same bed points.
DetectionError detectionError(const SyntheticCameraScene& scene, const cv::Mat& frame)
{
    TagDetections found = detectTags(frame, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11),
                                     TagCornerRefinement::Contour);
    for (std::vector<cv::Point2f>& corners : found.corners)
        refineOnBorder(frame, corners);
    const QMap<int, std::vector<cv::Point2f>> byId = found.byId();
    DetectionError error;
    double corners = 0.0;
    double centres = 0.0;
    for (const Placed& tag : placed) {
        if (!byId.contains(tag.id))
            return error;
        const std::vector<cv::Point2f> truth = scene.project(scene.tagCornersMm(tag.topLeft, 20.0));
        cv::Point2f seenMean(0, 0), trueMean(0, 0);
        for (size_t k = 0; k < 4; ++k) {
            corners += cv::norm(byId.value(tag.id)[k] - truth[k]);
            seenMean += byId.value(tag.id)[k] * 0.25f;
            trueMean += truth[k] * 0.25f;
        }
        centres += cv::norm(seenMean - trueMean);
    }
    const double count = double(std::size(placed));
    error.corners = corners / (4.0 * count);
    error.centres = centres / count;
    return error;
}

} // namespace

TEST(SyntheticCameraScene, DetectedTagCornersLieWhereOpenCvProjectsThem)
{
    struct Case {
        const char* what;
        SyntheticLens lens;
        double height;
        double tilt;
    };
    const Case cases[] = {
        {"standard lens, tilted", SyntheticLens::standard(), 650.0, 6.0},
        {"standard lens, straight down", SyntheticLens::standard(), 500.0, 0.0},
        {"fisheye lens", SyntheticLens::wideFisheye(), 420.0, 4.0},
    };
    for (const Case& c : cases) {
        SyntheticCameraScene scene(c.lens, cv::Size2d(400, 300));
        for (const Placed& tag : placed)
            scene.drawTag(tag.id, tag.topLeft, 20.0);
        scene.placeOverhead(cv::Point2d(200, 150), c.height, c.tilt);
        const cv::Mat frame = scene.render();
        // Found as the alignment procedures find them, the corners then taken onto the tag's edges.
        const DetectionError error = detectionError(scene, frame);
        ASSERT_GE(error.corners, 0.0) << c.what << ": every tag is found";
        EXPECT_LT(error.centres, 0.1) << c.what;
        EXPECT_LT(error.corners, 0.5) << c.what;
    }
}

TEST(SyntheticCameraScene, TheTruthMapsBothWaysAndMovesWithTheHead)
{
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    for (const cv::Point2d bed : {cv::Point2d(10, 10), cv::Point2d(390, 290), cv::Point2d(200, 150)}) {
        const cv::Point2d back = scene.undistortedPixelToBed(scene.bedToUndistortedPixel(bed));
        EXPECT_NEAR(back.x, bed.x, 1e-9);
        EXPECT_NEAR(back.y, bed.y, 1e-9);
    }
    // Straight down, fx 1000 and fy 1004 at 500 mm: 2.004 pixels per mm on average.
    scene.placeOverhead(cv::Point2d(200, 150), 500.0, 0.0);
    EXPECT_NEAR(scene.pixelsPerMmAtCentre(), (1000.0 + 1004.0) / 2.0 / 500.0, 1e-6);

    // A head camera 30 mm right and 25 mm behind: the image centre is off the
    // principal point, so the offset is the mount plus that term, and stays as the head moves.
    scene.mountOnHead(cv::Point2d(30, 25), 1000.0 / 12.0);
    scene.moveHead(cv::Point2d(205, 152));
    const cv::Point2d offset = scene.headOffset();
    EXPECT_NEAR(offset.x, 30.0 + (640.0 - 645.0) / 12.0, 1e-6);
    EXPECT_NEAR(offset.y, 25.0 + (480.0 - 478.0) / (1004.0 / (1000.0 / 12.0)), 1e-6);
    scene.moveHead(cv::Point2d(100, 80));
    EXPECT_NEAR(scene.headOffset().x, offset.x, 1e-9);
    EXPECT_NEAR(scene.undistortedPixelToBed(cv::Point2d(645, 478)).x, 130.0, 1e-9);
}

TEST(SyntheticCameraScene, FramesReachTheFakeCameraInItsModesType)
{
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    scene.drawTag(2, cv::Point2d(190, 140), 20.0);
    const cv::Mat grey = scene.render();
    const FakeCaptureBackend::FrameMaker maker = scene.frameMaker();
    CaptureMode nv12{QStringLiteral("NV12"), QSize(1280, 960)};
    const QByteArray bytes = maker(nv12, 0);
    ASSERT_EQ(quint32(bytes.size()), FakeCaptureBackend::bufferLength(nv12));
    EXPECT_EQ(cv::Mat(960, 1280, CV_8UC1, const_cast<char*>(bytes.data())).at<uchar>(478, 645), grey.at<uchar>(478, 645));
    EXPECT_EQ(uchar(bytes.back()), 128);
    CaptureMode bgra{QStringLiteral("BGRA"), QSize(640, 480)};
    EXPECT_EQ(quint32(maker(bgra, 1).size()), FakeCaptureBackend::bufferLength(bgra));
}
