// The AprilTag dictionary with its mirrored half and the clean-up steps of
// the tag detection.

#include "tags/AprilTagDictionary.h"
#include "tags/TagDetections.h"
#include "tags/TagDetector.h"

#include <gtest/gtest.h>

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

namespace {

std::vector<cv::Point2f> square(float at)
{
    return {{at, 0}, {at + 1, 0}, {at + 1, 1}, {at, 1}};
}

// Tags of the ids drawn side by side on white, each 80 pixels with 40 of margin.
cv::Mat tagStrip(const std::vector<int>& ids)
{
    const auto dictionary = makeAprilTagDictionary(false);
    cv::Mat strip(160, int(ids.size()) * 120 + 40, CV_8UC1, cv::Scalar(255));
    for (size_t i = 0; i < ids.size(); ++i) {
        cv::Mat tag;
        cv::aruco::drawMarker(dictionary, ids[i], 80, tag, 1);
        tag.copyTo(strip(cv::Rect(40 + int(i) * 120, 40, 80, 80)));
    }
    return strip;
}

} // namespace

TEST(TagDictionary, ExtendedHalfHoldsMirrorImages)
{
    const auto plain = makeAprilTagDictionary(false);
    const auto extended = makeAprilTagDictionary(true);
    const int n = plain->bytesList.rows;
    ASSERT_EQ(n, 587);
    ASSERT_EQ(extended->bytesList.rows, 2 * n);
    EXPECT_EQ(extended->markerSize, plain->markerSize);
    EXPECT_EQ(extended->maxCorrectionBits, plain->maxCorrectionBits);
    EXPECT_TRUE(holdsMirroredMarkers(*extended));
    EXPECT_FALSE(holdsMirroredMarkers(*plain));
    for (int id : {0, 13, 300, 586}) {
        const cv::Mat bits = cv::aruco::Dictionary::getBitsFromByteList(plain->bytesList.row(id), plain->markerSize);
        const cv::Mat mirrored =
            cv::aruco::Dictionary::getBitsFromByteList(extended->bytesList.row(n + id), plain->markerSize);
        cv::Mat flipped;
        cv::flip(bits, flipped, 1);
        EXPECT_EQ(cv::norm(flipped, mirrored, cv::NORM_INF), 0.0) << id;
        EXPECT_EQ(cv::norm(bits, cv::aruco::Dictionary::getBitsFromByteList(extended->bytesList.row(id),
                                                                             plain->markerSize),
                           cv::NORM_INF),
                  0.0);
    }
}

TEST(TagDictionary, MirroredIdsFoldBackWithCornersReordered)
{
    const auto extended = makeAprilTagDictionary(true);
    std::vector<std::vector<cv::Point2f>> corners{square(0), square(10)};
    std::vector<int> ids{600, 586};
    arrangeTagGrid(*extended, corners, ids);
    EXPECT_EQ(ids, (std::vector<int>{13, 586}));
    const std::vector<cv::Point2f> c = square(0);
    EXPECT_EQ(corners[0], (std::vector<cv::Point2f>{c[1], c[0], c[3], c[2]}));
    EXPECT_EQ(corners[1], square(10));
}

TEST(TagDictionary, RepeatedIdsAreDropped)
{
    struct Case {
        std::vector<int> ids;
        std::vector<int> kept;
    };
    for (const Case& test : {Case{{5, 7, 5}, {7}}, Case{{5, 7}, {5, 7}}, Case{{}, {}}, Case{{3, 3}, {}}}) {
        std::vector<std::vector<cv::Point2f>> corners;
        for (size_t i = 0; i < test.ids.size(); ++i)
            corners.push_back(square(float(test.ids[i] * 10 + int(i))));
        std::vector<int> ids = test.ids;
        keepUniqueTagDetections(corners, ids);
        EXPECT_EQ(ids, test.kept);
        ASSERT_EQ(corners.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(int(corners[i][0].x) / 10, ids[i]);
    }
}

TEST(TagDetection, MirroredFrameReadsBackTheBurnedIds)
{
    const cv::Mat strip = tagStrip({5, 260, 361});
    const TagDetections straight = detectTags(strip, makeAprilTagDictionary(false));
    ASSERT_EQ(straight.ids.size(), size_t(3));

    cv::Mat flipped;
    cv::flip(strip, flipped, 1);
    EXPECT_TRUE(detectTags(flipped, makeAprilTagDictionary(false)).ids.empty());
    const TagDetections mirrored = detectTags(flipped, makeAprilTagDictionary(true));
    ASSERT_EQ(mirrored.ids.size(), size_t(3));
    const auto expected = straight.byId();
    for (size_t i = 0; i < mirrored.ids.size(); ++i) {
        ASSERT_TRUE(expected.contains(mirrored.ids[i])) << mirrored.ids[i];
        // Corner k of the mirrored detection is corner k of the burned tag, flipped.
        const std::vector<cv::Point2f>& burned = expected.value(mirrored.ids[i]);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(mirrored.corners[i][k].x, float(strip.cols - 1) - burned[k].x, 0.5f);
            EXPECT_NEAR(mirrored.corners[i][k].y, burned[k].y, 0.5f);
        }
    }
}

TEST(TagDetection, EmptyOrColourlessFramesFindNothing)
{
    EXPECT_TRUE(detectTags(cv::Mat(), makeAprilTagDictionary(false)).ids.empty());
    EXPECT_TRUE(detectTags(cv::Mat(100, 100, CV_8UC1, cv::Scalar(255)), makeAprilTagDictionary(false)).ids.empty());
}
