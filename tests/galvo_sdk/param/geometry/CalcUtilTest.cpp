#include "param/geometry/CalcUtil.h"
#include "support/CapturingLogSvc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>
#include <string>
#include <vector>

using param::CalcUtil;
using param::PointF2d;
using param::RectF2d;
using param::SegmentContact;

namespace {

void expectPoints(const std::vector<PointF2d>& actual, const std::vector<PointF2d>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << what << " point " << i;
    }
}

} // namespace

TEST(ParamCalcUtil, AnglesSlopesAndDistances)
{
    struct Case {
        const char* what;
        double actual, expected, tolerance;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {"direction straight down", CalcUtil::lineAngleX({0, 0}, {0, -1}), 270, 1e-4},
        {"direction along x", CalcUtil::lineAngleX({0, 0}, {1, 0}), 0, 0},
        {"direction up and left", CalcUtil::lineAngleX({1, 1}, {0, 2}), 135, 1e-4},
        {"slope of a vertical line", CalcUtil::lineSlope({2, 0}, {2, 5}), DBL_MAX, 0},
        {"slope", CalcUtil::lineSlope({0, 1}, {2, 5}), 2, 1e-12},
        {"right angle", CalcUtil::radianOf3Point({1, 0}, {0, 0}, {0, 1}), pi / 2, 1e-12},
        {"straight angle", CalcUtil::radianOf3Point({-1, 0}, {0, 0}, {2, 0}), pi, 1e-12},
        {"angle at a coinciding leg", CalcUtil::radianOf3Point({0, 0}, {0, 0}, {0, 1}), 0, 0},
        {"angle of a 3-4-5 triangle", CalcUtil::calcAngleBySide(3, 4, 5), 90, 1e-9},
        {"no triangle", CalcUtil::calcAngleBySide(1, 1, 3), 0, 0},
        {"distance of device points", CalcUtil::distance(param::PointI2d{0, 0}, param::PointI2d{3, -4}), 5, 0},
        {"distance of float points", CalcUtil::distance(PointF2d{1, 1}, PointF2d{4, 5}), 5, 1e-12},
        {"smooth distance", CalcUtil::distanceSmooth({0, 0}, {3, -7}), 7, 0},
        {"point on a segment", CalcUtil::distancePtToSegSmooth({0, 0}, {4, 0}, {1, 0}), 0, 0},
        {"point off a segment", CalcUtil::distancePtToSegSmooth({0, 0}, {6, 0}, {3, 4}), 4, 1e-12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.what;

    const PointF2d mid = CalcUtil::getMidPoint({1, 2}, {3, -6});
    EXPECT_EQ(mid, (PointF2d{2, -2}));
}

TEST(ParamCalcUtil, OrientationAndSides)
{
    struct Case {
        PointF2d a, b, c;
        signed char orientation;
        utils::PointLinePosition side;
    };
    using utils::PointLinePosition;
    const Case cases[] = {
        {{0, 0}, {1, 0}, {1, 0.0000001f}, 0, PointLinePosition::OnLine},   // inside the dead band
        {{0, 0}, {1, 0}, {2, 0}, 0, PointLinePosition::OnLine},
        {{0, 0}, {1, 0}, {1, 0.1f}, -1, PointLinePosition::PositiveSide},
        {{0, 0}, {1, 0}, {1, -0.1f}, 1, PointLinePosition::NegativeSide},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalcUtil::orientation3P(c.a, c.b, c.c), c.orientation) << c.c.x << ", " << c.c.y;
        EXPECT_EQ(CalcUtil::pointAtLineLeftRight(c.a, c.b, c.c), c.side) << c.c.x << ", " << c.c.y;
    }
}

TEST(ParamCalcUtil, CirclesClampsAndExtensions)
{
    PointF2d centre{7, 7};
    double radius = 9;
    EXPECT_TRUE(CalcUtil::getCircleFrom3P({1, 0}, {0, 1}, {-1, 0}, centre, radius));
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    EXPECT_NEAR(radius, 1, 1e-9);
    centre = {7, 7};
    radius = 9;
    EXPECT_FALSE(CalcUtil::getCircleFrom3P({0, 0}, {1, 1}, {2, 2}, centre, radius));
    EXPECT_EQ(centre, (PointF2d{7, 7}));
    EXPECT_EQ(radius, 9);

    EXPECT_EQ(CalcUtil::normalPnt({7, -9}, 10, 4), (PointF2d{5, -2}));
    EXPECT_EQ(CalcUtil::normalPnt({-1, 1}, 10, 4), (PointF2d{-1, 1}));

    struct Extension {
        PointF2d a, b;
        double length;
        bool extended;
        PointF2d out;
    };
    const Extension extensions[] = {
        {{0, 0}, {3, 4}, 5, true, {6, 8}},
        {{0, 0}, {3, 4}, -5, true, {0, 0}},
        {{1, 1}, {1.00005f, 1}, 5, false, {1.00005f, 1}},   // too short to have a direction
    };
    for (const Extension& e : extensions) {
        PointF2d out{-1, -1};
        EXPECT_EQ(CalcUtil::getExtensionCord(e.a, e.b, e.length, out), e.extended) << e.length;
        EXPECT_NEAR(out.x, e.out.x, 1e-5) << e.length;
        EXPECT_NEAR(out.y, e.out.y, 1e-5) << e.length;
    }
}

TEST(ParamCalcUtil, PointsOnSegmentsAndLineCrossings)
{
    EXPECT_TRUE(CalcUtil::onSegment({0, 0}, {1, 0}, {2, 0}, 0));
    EXPECT_FALSE(CalcUtil::onSegment({0, 0}, {3, 0}, {2, 0}, 0));
    EXPECT_FALSE(CalcUtil::onSegment({0, 0}, {1, 0.01f}, {2, 0}, 0));
    EXPECT_TRUE(CalcUtil::onSegment({0, 0}, {1, 0.001f}, {2, 0}, 0.01));

    PointF2d out{5, 5};
    EXPECT_TRUE(CalcUtil::getTwoLineIntersectPt({0, 0}, {1, 1}, {0, 4}, {1, 3}, out));
    EXPECT_EQ(out, (PointF2d{2, 2}));
    EXPECT_FALSE(CalcUtil::getTwoLineIntersectPt({0, 0}, {1, 1}, {0, 1}, {1, 2}, out));
    EXPECT_EQ(out, (PointF2d{0, 0}));

    // The lines cross beyond the segments: false, with the crossing written all the same.
    EXPECT_FALSE(CalcUtil::getTwoLineSegIntersectPt({0, 0}, {1, 1}, {0, 4}, {1, 3}, out));
    EXPECT_EQ(out, (PointF2d{2, 2}));
    out = {5, 5};
    EXPECT_FALSE(CalcUtil::getTwoLineSegIntersectPt({0, 0}, {1, 1}, {0, 1}, {1, 2}, out));
    EXPECT_EQ(out, (PointF2d{5, 5}));
    EXPECT_TRUE(CalcUtil::getTwoLineSegIntersectPt({0, 0}, {4, 4}, {0, 4}, {4, 0}, out));
    EXPECT_EQ(out, (PointF2d{2, 2}));
}

TEST(ParamCalcUtil, SegmentIntersections)
{
    struct Case {
        const char* what;
        PointF2d a, b, c, d;
        double tolerance;
        SegmentContact contact;
        std::vector<PointF2d> points;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, SegmentContact::Cross, {{1, 1}}},
        {"apart on one line", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, SegmentContact::None, {}},
        {"lines cross beyond the ends", {0, 0}, {1, 1}, {3, 0}, {2, 1}, 0, SegmentContact::None, {}},
        {"overlap from c", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, SegmentContact::COnS1, {{1, 0}, {2, 0}}},
        {"overlap to d", {0, 0}, {2, 0}, {-1, 0}, {1, 0}, 0, SegmentContact::DOnS1, {{0, 0}, {1, 0}}},
        {"S1 inside S2", {1, 0}, {2, 0}, {0, 0}, {3, 0}, 0, SegmentContact::AOnS2, {{1, 0}, {3, 0}}},
        {"a near S2", {1, 0.0005f}, {1, 2}, {0, 0}, {2, 0}, 0.01, SegmentContact::ANearS2, {{1, 0.0005f}}},
        {"a near S2 without a tolerance", {1, 0.0005f}, {1, 2}, {0, 0}, {2, 0}, 0, SegmentContact::None, {}},
        {"d near S1", {0, 0}, {2, 0}, {1, 2}, {1, 0.0005f}, 0.01, SegmentContact::DNearS1, {{1, 0.0005f}}},
    };
    for (const Case& c : cases) {
        std::vector<PointF2d> out{{9, 9}};
        EXPECT_EQ(CalcUtil::getTwoLineSegIntersect(c.a, c.b, c.c, c.d, out, c.tolerance), int(c.contact)) << c.what;
        expectPoints(out, c.points, c.what);
    }
}

TEST(ParamCalcUtil, SecantsOfARectangle)
{
    struct Case {
        const char* what;
        PointF2d a, b;
        std::vector<PointF2d> points;
    };
    const RectF2d field{0, 0, 10, 10};
    const Case cases[] = {
        {"across", {-1, 5}, {11, 5}, {{0, 5}, {10, 5}}},
        {"across backwards", {11, 5}, {-1, 5}, {{10, 5}, {0, 5}}},
        {"across a corner", {-1, -1}, {11, 11}, {{0, 0}, {10, 10}}},
        {"inside", {2, 3}, {4, 5}, {{2, 3}, {4, 5}}},
        {"out of the start", {5, 5}, {5, 15}, {{5, 5}, {5, 10}}},
        {"into the end", {5, -5}, {5, 5}, {{5, 0}, {5, 5}}},
        {"missing", {-1, 11}, {11, 12}, {}},
    };
    for (const Case& c : cases) {
        kittest::CapturingLogSvc::Scope log;
        std::vector<PointF2d> out;
        EXPECT_EQ(CalcUtil::secantLineByRect(c.a, c.b, field, out), c.points.size()) << c.what;
        expectPoints(out, c.points, c.what);
        EXPECT_TRUE(log->lines().empty()) << c.what;
    }

    // The list is appended to, and a count other than 0 or 2 is logged.
    kittest::CapturingLogSvc::Scope log;
    std::vector<PointF2d> out{{7, 7}};
    EXPECT_EQ(CalcUtil::secantLineByRect({2, 3}, {4, 5}, field, out), 3u);
    expectPoints(out, {{7, 7}, {2, 3}, {4, 5}}, "appended");
    EXPECT_EQ(log->lines(), std::vector<std::string>{"E Param: the valid points size is error : 3"});
}
