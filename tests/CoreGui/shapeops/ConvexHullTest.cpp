#include "shapeops/ConvexHull.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "MessageCapture.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct HullCase {
    const char* name;
    QList<Point2> points;
    QList<Point2> hull;
};

void PrintTo(const HullCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConvexHullCases : public ::testing::TestWithParam<HullCase>
{
};

// Twice the signed area of a closed point list (last point repeats the first).
double signedArea2(const QList<Point2>& h)
{
    double sum = 0.0;
    for (qsizetype i = 0; i + 1 < h.size(); ++i)
        sum += double(h[i].x) * h[i + 1].y - double(h[i + 1].x) * h[i].y;
    return sum;
}

} // namespace

TEST_P(ConvexHullCases, GivesTheClosedCounterClockwiseHull)
{
    ConvexHull hull;
    hull.points = GetParam().points;
    hull.compute();
    EXPECT_EQ(hull.hull, GetParam().hull);
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, ConvexHullCases,
    ::testing::Values(HullCase{"Empty", {}, {}}, HullCase{"OnePoint", {{3, 4}}, {{3, 4}, {3, 4}}},
                      HullCase{"Coincident", {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
                      HullCase{"VerticalLine", {{2, 0}, {2, 5}, {2, 3}, {2, -1}}, {{2, 5}, {2, -1}, {2, 5}}},
                      HullCase{"HorizontalCollinear", {{0, 0}, {5, 0}, {2, 0}}, {{5, 0}, {0, 0}, {5, 0}}},
                      HullCase{"SquareWithEdgeAndInnerPoints",
                               {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {4, 6}, {10, 10}},
                               {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
                      HullCase{"Triangle", {{0, 0}, {4, 0}, {2, 3}, {2, 1}}, {{4, 0}, {2, 3}, {0, 0}, {4, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvexHullTest, TransformMovesEveryHullPointAlsoForOneVerticalLine)
{
    ConvexHull hull;
    hull.transform = XForm(Point2{10, 20});
    hull.points = {{2, 0}, {2, 5}};
    hull.compute();
    EXPECT_EQ(hull.hull, (QList<Point2>{{12, 25}, {12, 20}, {12, 25}}));
}

TEST(ConvexHullTest, RandomCloudHullIsConvexAndContainsEveryPoint)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    QList<Point2> cloud;
    for (int i = 0; i < 500; ++i)
        cloud.append({coord(random), coord(random)});
    ConvexHull hull;
    hull.points = cloud;
    hull.compute();
    const QList<Point2>& h = hull.hull;
    ASSERT_GE(h.size(), 4);
    EXPECT_EQ(h.first(), h.last());
    EXPECT_GT(signedArea2(h), 0.0) << "counter-clockwise";
    // Every point lies on the inner (left) side of every hull edge.
    for (qsizetype i = 0; i + 1 < h.size(); ++i) {
        const Point2 a = h[i], b = h[i + 1];
        for (const Point2& p : cloud) {
            const double turn = double(b.x - a.x) * (p.y - a.y) - double(p.x - a.x) * (b.y - a.y);
            ASSERT_GE(turn, -1e-3) << "point outside edge " << i;
        }
    }
}

TEST(ConvexHullTest, ShapesAddVerticesByKindAndTextsOnlyWhenFlattened)
{
    auto tri = pathfix::polyline({{0, 0}, {4, 0}, {2, 3}}, true);
    GroupShape group;
    group.AddChild(pathfix::polyline({{10, 10}, {11, 10}}, false).release(), false);
    group.AddChild(pathfix::polyline({{12, 12}}, false).release(), false);
    ConvexHull hull;
    hull.addShape(tri.get());
    hull.addShape(&group);
    EXPECT_EQ(hull.points, (QList<Point2>{{0, 0}, {4, 0}, {2, 3}, {10, 10}, {11, 10}, {12, 12}}));

    RectShape rect;
    rect.halfSize = {5, 2};
    rect.Translate({100, 100});
    hull.clear();
    {
        MessageCapture capture;
        hull.addShape(&rect);
        EXPECT_TRUE(hull.points.isEmpty());
        EXPECT_TRUE(capture.messages().join('\n').contains(QStringLiteral("Convex hull found a non-group / non-path shape")));
    }
    hull.addShapeFlattened(&rect, 0.05f);
    hull.compute();
    // The rectangle's corners in world coordinates.
    EXPECT_EQ(hull.hull, (QList<Point2>{{105, 102}, {95, 102}, {95, 98}, {105, 98}, {105, 102}}));
}

TEST(ConvexHullTest, OutlineIsAClosedPathThroughTheHullAndNoneForAPoint)
{
    auto l = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, true); // notched
    std::unique_ptr<PathShape> outline(convexHullOutline(l.get(), 0.05f));
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_EQ(outline->prims.size(), 4);
    EXPECT_NEAR(outline->SignedArea(), 100.0f, 1e-3f);

    auto dot = pathfix::polyline({{3, 3}, {3, 3}}, false);
    EXPECT_EQ(convexHullOutline(dot.get(), 0.05f), nullptr);
}
