#include "param/path/BezierPaths.h"

#include <gtest/gtest.h>

using param::BezierPath;
using param::BezierPaths;
using param::BezierSegment;
using param::Matrix2d;
using param::PointF2d;

namespace {

BezierSegment straight(PointF2d from, PointF2d to)
{
    return {1, from, to, {}, {}};
}

BezierSegment reversed(BezierSegment segment)
{
    segment.reverse();
    return segment;
}

bool same(const BezierSegment& a, const BezierSegment& b)
{
    return a.degree() == b.degree() && std::equal(a.data(), a.data() + 4, b.data());
}

bool same(const BezierPath& a, const BezierPath& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return same(x, y); });
}

} // namespace

TEST(ParamBezierPath, ReversingRunsTheSameCurveBackwards)
{
    const BezierSegment s1 = straight({0, 0}, {1, 0});
    const BezierSegment s2(2, {1, 0}, {2, 1}, {3, 0}, {});
    const BezierSegment s3(3, {3, 0}, {4, 1}, {5, 1}, {6, 0});
    BezierPath path{s1, s2, s3};
    path.reverse();
    EXPECT_TRUE(same(path, BezierPath{reversed(s3), reversed(s2), reversed(s1)}));
    EXPECT_EQ(path.front().firstPoint(), (PointF2d{6, 0}));
    EXPECT_EQ(path.back().lastPoint(), (PointF2d{0, 0}));

    const BezierPath p1{s1, s2}, p2{s3};
    BezierPaths figure{p1, p2};
    figure.reverse();
    ASSERT_EQ(figure.size(), 2u);
    BezierPath p1Back = p1, p2Back = p2;
    p1Back.reverse();
    p2Back.reverse();
    EXPECT_TRUE(same(figure[0], p2Back));
    EXPECT_TRUE(same(figure[1], p1Back));

    // The vector's constructors: a count of default segments, a count of copies.
    EXPECT_EQ(BezierPath(3).size(), 3u);
    const BezierPath copies(2, s2);
    EXPECT_TRUE(same(copies, BezierPath{s2, s2}));
    EXPECT_EQ(BezierPaths(2, copies).size(), 2u);

    BezierPath empty;
    empty.reverse();
    EXPECT_TRUE(empty.empty());
    BezierPaths none;
    none.reverse();
    EXPECT_TRUE(none.empty());
}

TEST(ParamBezierPath, DegreeAndTransformApplyToEverySegment)
{
    const BezierPath path{BezierSegment(3, {0, 0}, {1, 1}, {2, 1}, {3, 0}), straight({3, 0}, {4, 4})};
    BezierPaths figure{path, std::vector<BezierSegment>{straight({9, 9}, {8, 8})}};
    figure.setDegree(5);
    EXPECT_EQ(figure[0][0].degree(), 3u);
    EXPECT_EQ(figure[0][1].degree(), 1u);
    figure.setDegree(2);
    for (const BezierPath& p : figure)
        for (const BezierSegment& s : p)
            EXPECT_EQ(s.degree(), 2u);

    // Points beyond a segment's degree stay where they are.
    const Matrix2d shift = Matrix2d::makeTranslate(1, 2);
    const BezierPath moved = path.postTransform(shift);
    EXPECT_EQ(moved[0][3], (PointF2d{4, 2}));
    EXPECT_EQ(moved[1][1], (PointF2d{5, 6}));
    EXPECT_EQ(moved[1].data()[2], (PointF2d{0, 0}));
    EXPECT_EQ(path[0][3], (PointF2d{3, 0})) << "the const form leaves the path";

    BezierPaths both{path, path};
    both.postTransform(shift).postTransform(shift);
    EXPECT_EQ(both[1][1][0], (PointF2d{5, 4}));
    EXPECT_EQ(both[0][1].data()[3], (PointF2d{0, 0}));
}
