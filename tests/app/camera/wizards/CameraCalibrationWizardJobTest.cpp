#include "camera/wizards/CameraCalibrationWizardJob.h"

#include "tags/AprilTagDictionary.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int side = 40; // pixels per drawn tag

struct Drawn {
    int id;
    cv::Point at; // the tag's top left
    bool mirrored = false;
};

// Tags drawn black on white, as the detector sees a sharp print.
cv::Mat tagPicture(const std::vector<Drawn>& tags, cv::Size size = cv::Size(640, 480))
{
    cv::Mat picture(size, CV_8UC1, cv::Scalar(255));
    const auto dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    for (const Drawn& tag : tags) {
        cv::Mat drawn;
        cv::aruco::drawMarker(dictionary, tag.id, side, drawn, 1);
        if (tag.mirrored)
            cv::flip(drawn, drawn, 1);
        drawn.copyTo(picture(cv::Rect(tag.at, cv::Size(side, side))));
    }
    return picture;
}

// Grid tags from 42 on, in rows of six with a tag's width between them.
std::vector<Drawn> gridTags(int count)
{
    std::vector<Drawn> tags;
    for (int k = 0; k < count; ++k)
        tags.push_back({42 + k, cv::Point(20 + (k % 6) * 3 * side / 2, 20 + (k / 6) * 3 * side / 2)});
    return tags;
}

struct Job : CalibrationFrameJob {
    explicit Job(cv::Mat picture, bool extended = true)
    {
        frame = std::move(picture);
        frameWidth = frame.cols;
        frameHeight = frame.rows;
        foldExtendedIds = extended;
        dictionary = makeAprilTagDictionary(extended);
        markers = std::make_shared<VisionMarkersInteractionLayer>();
        useMarkerStateColours(*markers);
    }
    std::vector<cv::Point2f> cornersOf(int id) const
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return corners[i];
        return {};
    }
};

void expectCornersNear(const std::vector<cv::Point2f>& found, const std::vector<cv::Point2f>& expected,
                       const char* what)
{
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (size_t k = 0; k < found.size(); ++k)
        EXPECT_LT(cv::norm(found[k] - expected[k]), 1.0) << what << ": corner " << k;
}

// The four corners of a drawn tag's square, clockwise from its top left.
std::vector<cv::Point2f> square(cv::Point at)
{
    // The detector puts a corner on the edge between pixels.
    const cv::Point2f tl(float(at.x) - 0.5f, float(at.y) - 0.5f);
    const float s = float(side);
    return {tl, tl + cv::Point2f(s, 0), tl + cv::Point2f(s, s), tl + cv::Point2f(0, s)};
}

// The red of the overlay's fill inside a tag: yellow (state 0) has red, green (state 1) none.
int overlayRedInside(VisionMarkersInteractionLayer& layer, cv::Size size, cv::Point at)
{
    QImage overlay(size.width, size.height, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    layer.renderTo(overlay);
    return QColor(overlay.pixel(at.x + 3, at.y + 3)).red();
}

} // namespace

TEST(CameraCalibrationWizardJob, AThreeChannelFrameIsSearchedInGrey)
{
    const cv::Mat grey = tagPicture(gridTags(3));
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    Job fromGrey(grey);
    Job fromColour(colour);
    fromGrey.process();
    fromColour.process();
    EXPECT_EQ(fromColour.ids, fromGrey.ids);
    ASSERT_EQ(fromGrey.ids.size(), 3u);
    for (int id : fromGrey.ids)
        expectCornersNear(fromColour.cornersOf(id), fromGrey.cornersOf(id), "colour as grey");
}

TEST(CameraCalibrationWizardJob, AnIdSeenTwiceIsDroppedFromTheFrameAndTheBatch)
{
    Job job(tagPicture({{60, {40, 40}}, {60, {200, 40}}, {61, {40, 200}}}));
    job.process();
    EXPECT_EQ(job.ids, std::vector<int>{61});
    EXPECT_EQ(job.markers->markerIds(), QList<int>{61});
}

TEST(CameraCalibrationWizardJob, AMirroredTagCountsAsItsBaseTagWithItsCornersReordered)
{
    const cv::Point at(100, 120);
    Job job(tagPicture({{50, at, true}}));
    job.process();
    ASSERT_EQ(job.ids, std::vector<int>{50}) << "the mirrored code's id less half the dictionary";
    // Seen mirrored, the detector's corners run from the picture's top right
    // anticlockwise; old 1, 0, 3, 2 is the picture's top left first, clockwise.
    const std::vector<cv::Point2f> box = square(at);
    expectCornersNear(job.cornersOf(50), {box[1], box[0], box[3], box[2]}, "mirrored tag");
    EXPECT_EQ(job.matchedTagCount, 1) << "tag 50 is a board tag";

    Job plain(tagPicture({{50, at, true}}), false);
    plain.process();
    EXPECT_TRUE(plain.ids.empty()) << "the plain dictionary has no mirrored codes";
}

TEST(CameraCalibrationWizardJob, TagsOffTheBoardAreStoredAndDrawnButNeverCounted)
{
    const std::vector<Drawn> tags{{41, {40, 40}}, {96, {200, 40}}, {42, {40, 200}}};
    Job job(tagPicture(tags));
    job.process();
    EXPECT_EQ(job.matchedTagCount, 1);
    EXPECT_EQ(job.objectPoints.size(), 4u);
    QList<int> stored = job.markers->markerIds();
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (QList<int>{41, 42, 96}));
    const cv::Size size(job.frame.cols, job.frame.rows);
    EXPECT_GT(overlayRedInside(*job.markers, size, tags[0].at), 100) << "41 stays yellow (state 0)";
    EXPECT_GT(overlayRedInside(*job.markers, size, tags[1].at), 100) << "96 stays yellow (state 0)";
    EXPECT_EQ(overlayRedInside(*job.markers, size, tags[2].at), 0) << "42 turns green (state 1)";
}

TEST(CameraCalibrationWizardJob, EveryBoardTagOfTheStoreGivesFourCorrespondences)
{
    for (const int count : {13, 12}) {
        SCOPED_TRACE(count);
        Job job(tagPicture(gridTags(count)));
        job.process();
        EXPECT_EQ(job.matchedTagCount, count);
        EXPECT_EQ(job.objectPoints.size(), size_t(4 * count));
        EXPECT_EQ(job.imagePoints.size(), size_t(4 * count));
    }
    // A board tag still held from an earlier frame counts as well.
    Job job(tagPicture(gridTags(2)));
    job.process();
    job.frame = tagPicture({});
    job.process();
    EXPECT_TRUE(job.ids.empty());
    EXPECT_EQ(job.matchedTagCount, 2);
}

TEST(CameraCalibrationWizardJob, ObjectPointsFollowTheTagsBoardPlace)
{
    const cv::Point at42(40, 40);
    const cv::Point at49(200, 200);
    Job job(tagPicture({{42, at42}, {49, at49}}));
    job.process();
    ASSERT_EQ(job.objectPoints.size(), 8u);
    const std::vector<cv::Point3d> expected{{20, 0, 0},    {0, 0, 0},     {0, -20, 0},   {20, -20, 0},
                                            {50, -30, 0},  {30, -30, 0},  {30, -50, 0},  {50, -50, 0}};
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(job.objectPoints[k], expected[k]) << "point " << k;
    // Image points pair with them: tag 42's corners, then tag 49's.
    const std::vector<cv::Point2f> box = square(at42);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_LT(cv::norm(cv::Point2d(box[k]) - job.imagePoints[k]), 1.0) << "corner " << k;
}

TEST(CameraCalibrationWizardJob, RefinementSearchesAWindowAfterTheTagsSize)
{
    const struct {
        double tagSide;
        int halfWindow;
    } cases[] = {{20, 3}, {30, 3}, {100, 10}, {210, 21}, {240, 24}, {1000, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(refinementHalfWindow(c.tagSide, 0.1), c.halfWindow) << c.tagSide;

    // Corners a pixel off move back onto the tag's corners.
    const cv::Point at(150, 150);
    cv::Mat picture = tagPicture({{42, at}});
    cv::GaussianBlur(picture, picture, cv::Size(3, 3), 0.8);
    const std::vector<cv::Point2f> truth = square(at);
    std::vector<cv::Point2f> corners;
    for (const cv::Point2f& p : truth)
        corners.push_back(p + cv::Point2f(1.2f, -0.9f));
    refineTagCorners(picture, corners, 0.1);
    expectCornersNear(corners, truth, "refined");
    std::vector<cv::Point2f> three(truth.begin(), truth.begin() + 3);
    refineTagCorners(picture, three, 0.1);
    EXPECT_EQ(three, std::vector<cv::Point2f>(truth.begin(), truth.begin() + 3)) << "only four corners are refined";

    Job refined(tagPicture(gridTags(2)));
    refined.refineCorners = true;
    refined.process();
    EXPECT_EQ(refined.matchedTagCount, 2);
}
