#include "device/AlignmentInterpolation.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/CameraZOffset.h"
#include "device/UserDeviceCameraAlignment.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <opencv2/core.hpp>

namespace {
// The material height the main window would show.
class FixedHeight : public SurfaceHeightSource
{
public:
    explicit FixedHeight(float material) : height(material) { setSurfaceHeightSource(this); }
    ~FixedHeight() override { setSurfaceHeightSource(nullptr); }
    bool isSupportHeightShown() const override { return false; }
    float supportHeight() const override { return 0; }
    bool isMaterialHeightShown() const override { return true; }
    float materialHeight() const override { return height; }

private:
    float height;
};

std::shared_ptr<UserDeviceCameraAlignment> alignmentAt(double height, QList<double> projection = {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                       double dpm = 1000, int width = 640, int headOffset = 0)
{
    QJsonArray numbers;
    for (double n : projection)
        numbers.append(n);
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*alignment, {{"MaterialHeight", height}, {"ImageProjection", numbers}, {"ImageSizeX", width},
                                         {"ImageSizeY", 480}, {"ImageDPM", dpm}, {"HeadOffsetX", 12.345 + headOffset},
                                         {"HeadOffsetY", 12.345}, {"TileGridX", 40 + height}, {"TileGridY", 30}});
    return alignment;
}

// A camera whose modes of these sizes all show its whole 1280 x 960 sensor.
SensorModes wholeSensor(const QList<QSize>& sizes)
{
    SensorModes modes;
    for (const QSize size : sizes)
        modes.add(size, SensorWindow{QRect(0, 0, 1280, 960)});
    return modes;
}

struct Chosen {
    double first = -1, second = -1, t = -1;
    int calls = 0;
};

Chosen chosenAt(const AlignmentList& alignments, double z)
{
    Chosen chosen;
    interpolateAlignmentsAt(alignments, z, [&chosen](const auto& a, const auto& b, double t) {
        chosen = {a.MaterialHeight, b.MaterialHeight, t, chosen.calls + 1};
    });
    return chosen;
}
} // namespace

TEST(AlignmentInterpolation, PairAndWeightForAHeight)
{
    struct Case {
        QList<double> heights;
        double z;
        double first, second, t;
    };
    const Case cases[] = {
        {{0, 10}, 5, 0, 10, 0.5},
        {{0, 10}, 15, 0, 10, 1.5},   // not clamped: extrapolates
        {{10, 0}, -5, 0, 10, -0.5},  // always in ascending height
        {{0, 4, 10}, 3, 0, 4, 0.75}, // the one above is the nearest above
        {{0, 2, 4, 10}, 3, 2, 4, 0.5},
        {{0, 4, 10}, 12, 4, 10, 8.0 / 6},
        {{5, 5}, 5, 5, 5, 0},        // equal heights: the first as it is
        {{7}, 3, 7, 7, 0},
    };
    for (const Case& c : cases) {
        AlignmentList alignments;
        for (double h : c.heights)
            alignments.append(alignmentAt(h));
        const Chosen chosen = chosenAt(alignments, c.z);
        EXPECT_EQ(chosen.calls, 1);
        EXPECT_EQ(chosen.first, c.first) << "z " << c.z;
        EXPECT_EQ(chosen.second, c.second) << "z " << c.z;
        EXPECT_NEAR(chosen.t, c.t, 1e-12) << "z " << c.z;
    }
}

TEST(AlignmentInterpolation, OnlyValidAlignmentsTakePartUnlessThereIsOne)
{
    auto invalid = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*invalid, {{"MaterialHeight", 2}});
    for (double z : {-10.0, 2.0, 50.0}) {
        const Chosen chosen = chosenAt({invalid}, z);
        EXPECT_EQ(chosen.calls, 1);
        EXPECT_EQ(chosen.first, 2);
        EXPECT_EQ(chosen.t, 0);
    }
    EXPECT_EQ(chosenAt({invalid, invalid}, 2).calls, 0);
    EXPECT_EQ(chosenAt({}, 2).calls, 0);
    const Chosen one = chosenAt({invalid, alignmentAt(6)}, 2);
    EXPECT_EQ(one.first, 6);
    EXPECT_EQ(one.second, 6);
    // Below: the highest, the first of equal heights.
    const auto lowFirst = alignmentAt(1);
    const AlignmentList below{alignmentAt(0), lowFirst, alignmentAt(1), alignmentAt(9)};
    EXPECT_EQ(pickAlignmentOnSide(below, 5, -1), lowFirst);
    EXPECT_EQ(pickAlignmentOnSide(below, 0, -1), nullptr);
    EXPECT_EQ(pickAlignmentOnSide(below, 9, +1), nullptr);
}

TEST(AlignmentInterpolation, ProjectionAndResolutionBlendedForTheFrame)
{
    const FixedHeight height(5);
    const AlignmentList alignments{alignmentAt(0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1000, 640),
                                   alignmentAt(10, {3, 0, 0, 0, 3, 0, 20, 40, 1}, 2000, 640)};
    cv::Mat projection;
    double dpm = -1;
    const SensorModes modes = wholeSensor({{640, 480}, {1280, 960}, {1280, 480}});
    ASSERT_TRUE(CameraReproject::InterpolateAlignment(alignments, {1280, 960}, modes, projection, dpm));
    // Twice the size: both columns halved (a pixel reaches where half its x and y did, pixel
    // centres on pixel centres: x / 2 - 0.25) and the DPM doubled before the blend.
    EXPECT_NEAR(projection.at<double>(0, 0), 1.0, 1e-12);
    EXPECT_NEAR(projection.at<double>(0, 2), 10.0 - 0.25 * 2.0, 1e-12);
    EXPECT_NEAR(projection.at<double>(1, 1), 1.0, 1e-12);
    EXPECT_NEAR(projection.at<double>(1, 2), 20.0 - 0.25 * 2.0, 1e-12);
    EXPECT_NEAR(dpm, 3000, 1e-9);

    // Squeezed to half the height: each axis on its own.
    ASSERT_TRUE(CameraReproject::InterpolateAlignment(alignments, {1280, 480}, modes, projection, dpm));
    EXPECT_NEAR(projection.at<double>(1, 1), 2.0, 1e-12);
    EXPECT_NEAR(projection.at<double>(1, 2), 20.0, 1e-12);
    EXPECT_NEAR(dpm, 3000, 1e-9);

    // A camera that does not say where its larger mode lies: no blend.
    EXPECT_FALSE(CameraReproject::InterpolateAlignment(alignments, {1280, 960}, SensorModes(), projection, dpm));
    EXPECT_EQ(dpm, 0);

    EXPECT_FALSE(CameraReproject::InterpolateAlignment({}, {640, 480}, modes, projection, dpm));
    EXPECT_EQ(dpm, 0);
    EXPECT_EQ(cv::countNonZero(projection != cv::Mat::eye(3, 3, CV_64F)), 0);
}

TEST(AlignmentInterpolation, AnAlignmentWithoutItsSizeLeavesTheOutputs)
{
    const FixedHeight height(0);
    auto sizeless = alignmentAt(0, {2, 0, 0, 0, 2, 0, 0, 0, 1}, 1000, 0);
    auto shortList = alignmentAt(0, {1, 2, 3}, 1000, 640);
    for (const auto& broken : {sizeless, shortList}) {
        cv::Mat projection;
        double dpm = -1;
        EXPECT_FALSE(CameraReproject::InterpolateAlignment({broken}, {640, 480}, SensorModes(), projection, dpm));
        EXPECT_EQ(dpm, 0);
        EXPECT_TRUE(cv::checkRange(projection));
        EXPECT_EQ(cv::countNonZero(projection != cv::Mat::eye(3, 3, CV_64F)), 0);
    }
}

TEST(AlignmentInterpolation, HeadGridOfAHeadCamera)
{
    const FixedHeight height(5);
    const AlignmentList alignments{alignmentAt(0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1000, 640),
                                   alignmentAt(10, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1000, 640, 4)};
    QPointF offset(-1, -1);
    QPointF grid(-1, -1);
    double dpm = -1;
    ASSERT_TRUE(CameraReproject::InterpolateHeadgrid(alignments, {640, 480}, SensorModes(), offset, grid, dpm));
    EXPECT_NEAR(offset.x(), 14.345, 1e-12);
    EXPECT_NEAR(offset.y(), 12.345, 1e-12); // equal in both: unchanged
    EXPECT_NEAR(grid.x(), 45, 1e-12);
    EXPECT_NEAR(grid.y(), 30, 1e-12);
    EXPECT_NEAR(dpm, 1000, 1e-12);

    const FixedHeight above(15); // beyond the stored heights: t = 1.5
    ASSERT_TRUE(CameraReproject::InterpolateHeadgrid(alignments, {640, 480}, SensorModes(), offset, grid, dpm));
    EXPECT_NEAR(offset.x(), 18.345, 1e-12);
    EXPECT_NEAR(grid.x(), 55, 1e-12);

    // At a mode of twice the size that shows the same sensor, twice the DPM.
    ASSERT_TRUE(CameraReproject::InterpolateHeadgrid(alignments, {1280, 960}, wholeSensor({{640, 480}, {1280, 960}}),
                                                     offset, grid, dpm));
    EXPECT_NEAR(dpm, 2000, 1e-9);

    // Nothing where the alignments are not known to describe the frames: no
    // width they were made at, another mode the camera does not place.
    offset = {7, 8};
    EXPECT_FALSE(CameraReproject::InterpolateHeadgrid({alignmentAt(0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1500, 0)}, {640, 480},
                                                      SensorModes(), offset, grid, dpm));
    EXPECT_FALSE(CameraReproject::InterpolateHeadgrid(alignments, {1280, 960}, SensorModes(), offset, grid, dpm));
    EXPECT_FALSE(CameraReproject::InterpolateHeadgrid({}, {640, 480}, SensorModes(), offset, grid, dpm));
    EXPECT_EQ(offset, QPointF(7, 8));
    EXPECT_EQ(grid, QPointF(0, 0));
}
