#include "base/RenderPreferences.h"
#include "device/AlignmentProjection.h"
#include "device/CameraMatrices.h"
#include "device/CameraTypes.h"
#include "device/LegacyPerspective.h"
#include "device/ProjectedImageBounds.h"
#include "device/SensorModes.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {
// A projection with every entry distinct, (2, 2) = 1.
const QList<double> sample{2, 0.5, 0.001, -0.25, 3, 0.002, 40, 60, 1};

void expectNear(const cv::Mat& actual, const cv::Mat& expected, double tolerance)
{
    ASSERT_EQ(actual.rows, 3);
    ASSERT_EQ(actual.cols, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.at<double>(r, c), expected.at<double>(r, c), tolerance) << r << "," << c;
    }
}

// The point m takes (x, y) to.
cv::Point2d mapped(const cv::Mat& m, cv::Point2d p)
{
    const cv::Mat q = m * (cv::Mat_<double>(3, 1) << p.x, p.y, 1.0);
    return {q.at<double>(0) / q.at<double>(2), q.at<double>(1) / q.at<double>(2)};
}

// A camera whose modes of these sizes all show its whole 1920 x 1080 sensor.
SensorModes wholeSensorModes(const QList<QSize>& sizes)
{
    SensorModes modes;
    for (const QSize size : sizes)
        modes.add(size, SensorWindow{QRect(0, 0, 1920, 1080)});
    return modes;
}

std::vector<cv::Point2f> square()
{
    return {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}
} // namespace

TEST(CameraMatrices, ListsAreColumnByColumn)
{
    const cv::Mat m = matrixFromList(sample);
    EXPECT_EQ(m.at<double>(0, 1), -0.25); // entry 3: row 0, column 1
    EXPECT_EQ(m.at<double>(1, 0), 0.5);
    EXPECT_EQ(m.at<double>(1, 2), 60);
    EXPECT_EQ(matrixToColumnList(m), sample);
    EXPECT_TRUE(matrixFromList({1, 2, 3, 4, 5, 6, 7, 8}).empty());
    EXPECT_TRUE(matrixToColumnList(cv::Mat()).isEmpty());
}

TEST(CameraMatrices, RowOperationsLeaveTheArgument)
{
    const cv::Mat m = matrixFromList(sample);
    const cv::Mat before = m.clone();
    expectNear(scaleMatrixRows(m, 2, -1), (cv::Mat_<double>(3, 3) << 4, -0.5, 80, -0.5, -3, -60, 0.001, 0.002, 1), 1e-12);
    expectNear(scaleMatrixRowsUniform(m, 2), scaleMatrixRows(m, 2, 2), 0);
    expectNear(divideProjectionRows(m, 2, 4), scaleMatrixRows(m, 0.5, 0.25), 1e-15);
    // m * A, A taking a frame pixel to the aligned one.
    FrameMapping twice;
    twice.scaleX = 0.5;
    twice.scaleY = 0.25;
    twice.offsetX = -0.25;
    twice.offsetY = 3;
    expectNear(projectionForFrame(m, twice), m * cv::Mat(cv::Matx33d(0.5, 0, -0.25, 0, 0.25, 3, 0, 0, 1)), 1e-15);
    // T(a, b) * M adds a (b) times row 2 to row 0 (row 1).
    const cv::Mat t = (cv::Mat_<double>(3, 3) << 1, 0, 5, 0, 1, -7, 0, 0, 1);
    const cv::Mat expected = t * m;
    expectNear(translateMatrix(m, 5, -7), expected, 1e-12);
    expectNear(translateMatrix(m, QPointF(5, -7)), expected, 1e-12);
    expectNear(translateMatrix(m, cv::Point2f(5, -7)), expected, 1e-12);
    expectNear(m, before, 0);
}

TEST(CameraMatrices, NormalizeDividesByTheCorner)
{
    cv::Mat twice = matrixFromList(sample) * 2.0;
    const cv::Mat halved = normalizeProjection(twice);
    expectNear(halved, matrixFromList(sample), 1e-15);
    EXPECT_EQ(halved.at<double>(2, 2), 1.0);
    cv::Mat flat = matrixFromList(sample);
    flat.at<double>(2, 2) = 0;
    expectNear(normalizeProjection(flat), flat, 0);
}

TEST(AlignmentProjection, RescaledToTheStreamThenMovedToTheHead)
{
    const cv::Mat m = matrixFromList(sample);
    // A frame of two thirds the size sees the same bed: its pixels reach
    // where their counterparts in the aligned frame reached, pixel centres
    // on pixel centres (x + 0.5 = 2 / 3 (u + 0.5)).
    const SensorModes modes = wholeSensorModes({{1920, 1080}, {1280, 720}});
    const StreamAlignment smaller =
        alignmentProjectionForStream(sample, 3000, 1920, 1080, QSize(1280, 720), modes, MountOverhead, {});
    for (const cv::Point2d aligned : {cv::Point2d(0, 0), cv::Point2d(1920, 1080), cv::Point2d(300, 900)}) {
        const cv::Point2d expected = mapped(m, aligned);
        const cv::Point2d half(0.5, 0.5);
        const cv::Point2d actual = mapped(smaller.projection, (aligned + half) * (2.0 / 3.0) - half);
        EXPECT_NEAR(actual.x, expected.x, 1e-9) << aligned;
        EXPECT_NEAR(actual.y, expected.y, 1e-9) << aligned;
    }
    EXPECT_NEAR(smaller.dpm, 2000, 1e-9);

    const StreamAlignment same = alignmentProjectionForStream(matrixToColumnList(m * 4.0), 3000, 1920, 1080,
                                                              QSize(1920, 1080), SensorModes(), MountOverhead, {});
    expectNear(same.projection, m, 1e-12); // only normalised
    EXPECT_EQ(same.dpm, 3000);

    const StreamAlignment head =
        alignmentProjectionForStream(sample, 3000, 1920, 1080, QSize(1920, 1080), modes, MountHead, {12.5, -4});
    expectNear(head.projection, translateMatrix(m, 12.5, -4), 1e-12);
    // Nothing where the alignment is not known to describe the frames: no size
    // to start from, a smaller mode the camera does not place, or a projection
    // that is no 3 x 3 matrix.
    EXPECT_TRUE(alignmentProjectionForStream(sample, 3000, 0, 1080, QSize(1280, 720), modes, MountOverhead, {})
                    .projection.empty());
    EXPECT_TRUE(alignmentProjectionForStream(sample, 3000, 1920, 1080, QSize(1280, 720), SensorModes(), MountOverhead, {})
                    .projection.empty());
    EXPECT_TRUE(alignmentProjectionForStream({1, 2}, 3000, 1920, 1080, QSize(1280, 720), modes, MountOverhead, {})
                    .projection.empty());
}

TEST(ProjectedImageBounds, ClippedOutlineBoundingBox)
{
    const cv::Mat identity = cv::Mat::eye(3, 3, CV_64F);
    EXPECT_EQ(projectedImageBounds(identity, {100, 50}, {10, 0, 50, 50}), cv::Rect2f(10, 0, 50, 50));
    EXPECT_EQ(projectedImageBounds(identity, {100, 50}, {200, 300, 50, 50}), cv::Rect2f(0, 0, 0, 0));
    // A degenerate outline (zero height) gives the clip rectangle.
    EXPECT_EQ(projectedImageBounds(identity, {100, 0}, {1, 2, 3, 4}), cv::Rect2f(1, 2, 3, 4));
    const std::vector<cv::Point2f> outline = projectImageOutline(scaleMatrixRows(identity, 2, 3), {10, 10});
    EXPECT_EQ(outline, (std::vector<cv::Point2f>{{0, 0}, {20, 0}, {20, 30}, {0, 30}}));
}

TEST(ProjectedImageBounds, ClippingAtAHorizontalLine)
{
    EXPECT_EQ(clipPolygonAtY(square(), 5, false), (std::vector<cv::Point2f>{{10, 5}, {10, 10}, {0, 10}, {0, 5}}));
    EXPECT_EQ(clipPolygonAtY(square(), 5, true), (std::vector<cv::Point2f>{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    EXPECT_EQ(clipPolygonAtY(square(), -1, false), square());
    EXPECT_TRUE(clipPolygonAtY(square(), 20, false).empty());
    EXPECT_TRUE(clipPolygonAtY({}, 5, true).empty());
    // On the line: outside when keeping above, inside when keeping below.
    EXPECT_TRUE(clipPolygonAtY({{3, 5}}, 5, false).empty());
    EXPECT_EQ(clipPolygonAtY({{3, 5}}, 5, true), (std::vector<cv::Point2f>{{3, 5}}));
    EXPECT_EQ(clipPolygonAtY({{3, std::nanf("")}}, 5, true).size(), 1u);
    EXPECT_EQ(clipPolygonAtX(square(), 5, true), (std::vector<cv::Point2f>{{0, 0}, {5, 0}, {5, 10}, {0, 10}}));
}

TEST(LegacyPerspective, RoundTripForEveryMirroring)
{
    const cv::Mat perspective = matrixFromList({2.04, 0.02, 0.00002, -0.06, 1.96, 0.00004, 24, -14, 2});
    const bool flags[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& flag : flags) {
        setDeviceMirror(flag[0], flag[1]);
        const cv::Mat projection = legacyPerspectiveToProjection(perspective, {2592, 1944}, 5800, {600, 400});
        const cv::Mat back = projectionToLegacyPerspective(projection, {2592, 1944}, 5800, {600, 400});
        expectNear(back, normalizeProjection(perspective), 1e-9);
        // The image centre lands on the work area's centre for a plain perspective.
        const cv::Mat centre = legacyPerspectiveToProjection(cv::Mat::eye(3, 3, CV_64F), {2592, 1944}, 5800, {600, 400})
            * (cv::Mat_<double>(3, 1) << 1296, 972, 1);
        EXPECT_NEAR(centre.at<double>(0), 300, 1e-3) << flag[0] << flag[1];
        EXPECT_NEAR(centre.at<double>(1), 200, 1e-3) << flag[0] << flag[1];
    }
    setDeviceMirror(false, false);
}
