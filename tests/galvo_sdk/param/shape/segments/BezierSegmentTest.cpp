#include "param/shape/segments/BezierSegment.h"

#include <gtest/gtest.h>

#include <vector>

using param::BezierSegment;
using param::Matrix2d;
using param::PointF2d;

namespace {

const PointF2d A{1, 1}, C1{2, 5}, C2{6, 5}, B{8, 0};

std::vector<PointF2d> allPoints(const BezierSegment& s)
{
    return {s.data(), s.data() + 4};
}

} // namespace

TEST(ParamBezierSegment, DegreeRulesAndPointAccess)
{
    const BezierSegment fresh;
    EXPECT_EQ(fresh.degree(), 0u);
    EXPECT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh.type, param::SegmentType::Bezier);
    EXPECT_EQ(allPoints(fresh), (std::vector<PointF2d>(4, PointF2d{0, 0})));

    BezierSegment cubic(3, A, C1, C2, B);
    EXPECT_EQ(cubic.size(), 4u);
    EXPECT_EQ(cubic.firstPoint(), A);
    EXPECT_EQ(cubic.lastPoint(), B);
    EXPECT_EQ(cubic[2], C2);
    cubic[1] = {3, 3};
    EXPECT_EQ(cubic.data()[1], (PointF2d{3, 3}));

    cubic.setDegree(4);
    EXPECT_EQ(cubic.degree(), 3u) << "a degree above 3 is refused";
    cubic.setDegree(1);
    EXPECT_EQ(cubic.size(), 2u);
    EXPECT_EQ(cubic.lastPoint(), (PointF2d{3, 3})) << "the first control point becomes the end";
    EXPECT_EQ(cubic.data()[3], B) << "the points beyond the degree keep what they hold";
    cubic.lastPoint() = {4, 4};
    EXPECT_EQ(cubic[1], (PointF2d{4, 4}));
}

#ifndef NDEBUG
TEST(ParamBezierSegmentDeathTest, BrokenPreconditionsAreCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BezierSegment fresh;
    EXPECT_DEATH(fresh.firstPoint(), "degree != 0 && degree <= g_maxDegree");
    BezierSegment quadratic(2, A, C1, B, {});
    EXPECT_DEATH(quadratic[3], "index <= degree");
    EXPECT_DEATH(BezierSegment(4, A, C1, C2, B), "degree <= g_maxDegree");
}
#endif

TEST(ParamBezierSegment, ReverseExchangesThePointsInUse)
{
    struct Case {
        size_t degree;
        std::vector<PointF2d> reversed;
    };
    const Case cases[] = {
        {0, {A, C1, C2, B}},
        {1, {C1, A, C2, B}},
        {2, {C2, C1, A, B}},
        {3, {B, C2, C1, A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        BezierSegment segment(c.degree, A, C1, C2, B);
        segment.reverse();
        EXPECT_EQ(allPoints(segment), c.reversed);
        segment.reverse();
        EXPECT_EQ(allPoints(segment), (std::vector<PointF2d>{A, C1, C2, B}));
    }
}

TEST(ParamBezierSegment, TransformMapsOnlyThePointsInUse)
{
    const Matrix2d shift = Matrix2d::makeTranslate(1, 2);
    const PointF2d a1{2, 3}, c11{3, 7};
    struct Case {
        size_t degree;
        std::vector<PointF2d> mapped;
    };
    const Case cases[] = {
        {0, {a1, C1, C2, B}},
        {1, {a1, c11, C2, B}},
        {3, {a1, c11, {7, 7}, {9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        const BezierSegment original(c.degree, A, C1, C2, B);
        const BezierSegment copy = original.postTransform(shift);
        EXPECT_EQ(allPoints(copy), c.mapped);
        EXPECT_EQ(allPoints(original), (std::vector<PointF2d>{A, C1, C2, B})) << "the const form copies";
        BezierSegment inPlace = original;
        EXPECT_EQ(&inPlace.postTransform(shift), &inPlace);
        EXPECT_EQ(allPoints(inPlace), c.mapped);
    }
    // A full matrix: the point (x, y) goes to (m0 x + m2 y + m4, m1 x + m3 y + m5).
    BezierSegment line(1, {1, 2}, {0, 0}, {}, {});
    line.postTransform(Matrix2d::make(2, 3, 5, 7, 11, 13));
    EXPECT_EQ(line[0], (PointF2d{23, 30}));
    EXPECT_EQ(line[1], (PointF2d{11, 13}));
}
