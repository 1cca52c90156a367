// Which fitted lens models are kept: the lens must be possible for the
// picture, and the captures' board poses must pin it down.

#include "device/CalibrationPoses.h"
#include "device/LensAcceptance.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <limits>

namespace {

const cv::Size picture(1280, 960);

cv::Mat cameraMatrix(double fx, double fy, double cx, double cy)
{
    return (cv::Mat_<double>(3, 3) << fx, 0, cx, 0, fy, cy, 0, 0, 1);
}

cv::Mat column(std::initializer_list<double> values)
{
    cv::Mat m(int(values.size()), 1, CV_64F);
    int i = 0;
    for (double v : values)
        m.at<double>(i++) = v;
    return m;
}

// A board capture: its rotation (Rodrigues, radians) and a block of points
// around a place of the picture (fractions of its size).
struct Capture {
    cv::Vec3d rotation;
    cv::Point2d place;
};

CalibrationPoses posesOf(const std::vector<Capture>& captures)
{
    std::vector<cv::Mat> rotations;
    std::vector<std::vector<cv::Point2f>> points;
    for (const Capture& c : captures) {
        rotations.push_back(cv::Mat(c.rotation, true));
        std::vector<cv::Point2f>& block = points.emplace_back();
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                block.emplace_back(float(c.place.x * picture.width + x * 40), float(c.place.y * picture.height + y * 40));
    }
    return CalibrationPoses(rotations, points, picture);
}

} // namespace

TEST(LensModelJudgement, OnlyALensThatCouldExistIsKept)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const cv::Mat ordinary = column({-0.28, 0.09, 0.001, -0.0005, 0.0});
    const cv::Mat mildFisheye = column({0.05, -0.02, 0.004, -0.0005});
    const struct {
        const char* what;
        cv::Mat matrix;
        cv::Mat coefficients;
        bool fisheye;
        LensRefusal expected;
    } cases[] = {
        {"an ordinary lens", cameraMatrix(1000, 1004, 645, 478), ordinary, false, LensRefusal::None},
        {"a fisheye lens", cameraMatrix(660, 664, 645, 478), mildFisheye, true, LensRefusal::None},
        {"negative focal lengths, as one fisheye fit gave", cameraMatrix(-11834, -11834, 640, 480), mildFisheye, true,
         LensRefusal::FocalLength},
        {"one focal length negative", cameraMatrix(1000, -1000, 640, 480), ordinary, false, LensRefusal::FocalLength},
        {"a focal length of 6,385 px from one frontal capture", cameraMatrix(6385, 6404, 637, 449), ordinary, false,
         LensRefusal::FocalLength},
        {"a focal length of 100 px", cameraMatrix(100, 100, 640, 480), column({0, 0, 0, 0, 0}), false,
         LensRefusal::FocalLength},
        {"a NaN focal length", cameraMatrix(nan, 1000, 640, 480), ordinary, false, LensRefusal::FocalLength},
        {"fy half as long again as fx", cameraMatrix(1000, 1500, 640, 480), ordinary, false,
         LensRefusal::UnevenFocalLengths},
        {"the principal point near the left edge", cameraMatrix(1000, 1000, 150, 480), ordinary, false,
         LensRefusal::PrincipalPoint},
        {"the principal point near the bottom", cameraMatrix(1000, 1000, 640, 900), ordinary, false,
         LensRefusal::PrincipalPoint},
        {"barrel distortion that turns back before the corners", cameraMatrix(1000, 1000, 640, 480),
         column({-0.5, 0, 0, 0, 0}), false, LensRefusal::NotOneToOne},
        {"a fisheye model that turns back before the corners", cameraMatrix(660, 660, 640, 480),
         column({-0.5, 0, 0, 0}), true, LensRefusal::NotOneToOne},
        // The inverse iteration stops short of some corner pixels; searched
        // forward, each is reached, the picture nowhere mirrored.
        {"an extended fit of a fisheye lens, slow to invert at the corners", cameraMatrix(660.9011369020189, 664.9563982948786, 642.9747549257394, 475.7990704485683),
         column({0.2224073741022622, -0.2689912786093295, -0.0002025301661630328, 7.257929830155365e-06,
                 -0.02076818826042513, 0.5098162231745649, -0.2672123043005303, -0.08251788575654734,
                 9.978895269549834e-05, 0.0001012509672927105, 0.0006448338790776542, -5.594168073489951e-05}),
         false, LensRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LensRefusal refusal = judgeLensModel(c.matrix, c.coefficients, c.fisheye, picture);
        EXPECT_EQ(refusal, c.expected);
        EXPECT_EQ(lensRefusalText(refusal).isEmpty(), c.expected == LensRefusal::None);
    }
    EXPECT_EQ(judgeLensModel(cv::Mat(), ordinary, false, picture), LensRefusal::FitFailed);
}

TEST(CapturePoseJudgement, CapturesMustTiltSpreadAndDiffer)
{
    const Capture guided[] = {{{0.45, -0.45, 0.05}, {0.25, 0.25}}, {{0.45, 0.45, -0.05}, {0.75, 0.25}},
                              {{-0.45, 0.45, 0.05}, {0.75, 0.75}}, {{-0.45, -0.45, -0.05}, {0.25, 0.75}},
                              {{0.0, 0.55, 0.10}, {0.5, 0.5}}};
    const Capture flat = {{0, 0, 0.05}, {0.5, 0.5}};
    std::vector<Capture> flatOnTheBed;
    for (const Capture& g : guided)
        flatOnTheBed.push_back({flat.rotation, g.place});
    std::vector<Capture> oneCorner;
    for (const Capture& g : guided)
        oneCorner.push_back({g.rotation, {0.15, 0.15}});
    const struct {
        const char* what;
        std::vector<Capture> captures;
        LensRefusal expected;
    } cases[] = {
        {"one capture", {guided[0]}, LensRefusal::TooFewPoses},
        {"five captures of a board that never moved", std::vector<Capture>(5, flat), LensRefusal::TooFewPoses},
        {"two poses", {guided[0], guided[1], guided[1]}, LensRefusal::TooFewPoses},
        {"a board lying flat on the bed in five places", flatOnTheBed, LensRefusal::TooLittleTilt},
        {"tilted every way, always in the top-left corner", oneCorner, LensRefusal::TooLittleCoverage},
        {"the five guided places, tilted", {std::begin(guided), std::end(guided)}, LensRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judgePoses(posesOf(c.captures)), c.expected);
    }
    const CalibrationPoses good = posesOf({std::begin(guided), std::end(guided)});
    EXPECT_EQ(good.distinctPoses(), 5);
    EXPECT_GT(good.tiltSpread(), 45.0);
    EXPECT_LT(good.tiltSpread(), 90.0);
    EXPECT_DOUBLE_EQ(posesOf({guided[0]}).coverage(), 4.0 / 16.0);
}
