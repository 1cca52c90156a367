#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PointChains.h"
#include "shapes/path/PolygonBands.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using pathfix::polyline;

// The banded point test answers as the count over every segment does
// (Shape::ContainsPoint), for points anywhere: inside, outside, on edges and
// vertices, at the heights of the vertices where bands meet; an open outline
// is closed by its closing segment. Bands filed from the outline's copy
// (PointChains) answer alike, negative zeros included.
TEST(PolygonBands, AnswersAsTheFullCount)
{
    QList<Point2> star;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI * i / 5;
        const float r = i % 2 ? 2.0f : 6.0f;
        star.append({10 + r * float(std::cos(a)), 10 + r * float(std::sin(a))});
    }
    const QList<Point2> comb{{0, 0}, {12, 0}, {12, 8}, {9, 8}, {9, 3}, {7, 3}, {7, 8}, {4, 8}, {4, 3}, {2, 3}, {2, 8}, {0, 8}};
    struct Case {
        const char* name;
        QList<Point2> points;
        bool open;
    };
    const QList<Case> cases{
        {"star", star, false},
        {"comb with level edges", comb, false},
        {"many-sided circle", pathfix::regularPolygon(40, {5, 5}, 3), false},
        {"flat", {{0, 2}, {5, 2}, {9, 2}}, false},
        {"too low to part into bands",
         {{0, 0}, {1, 5e-39f}, {2, 0}, {3, 5e-39f}, {4, 0}, {5, 5e-39f}, {6, 0}, {7, -5e-39f}}, false},
        {"open star", star, true},
        {"negative zeros", {{-0.0f, -0.0f}, {4, -0.0f}, {4, 4}, {-0.0f, 4}}, false},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        auto outline = polyline(c.points, !c.open);
        auto closed = polyline(c.points, true); // the count with the closing segment
        PolygonBands bands;
        ASSERT_TRUE(bands.build(*outline)) << c.name;
        PointChains chains;
        chains.reset(1);
        ASSERT_TRUE(chains.add(0, *outline)) << c.name;
        PolygonBands fromCopy;
        ASSERT_TRUE(fromCopy.build(chains.chain(0))) << c.name;
        Rect2 box = closed->Bounds();
        box.inflate(1.0f);
        std::uniform_real_distribution<float> x(box.x, box.x + box.w), y(box.y, box.y + box.h);
        QList<Point2> probes = c.points;
        for (int i = 0; i < 3000; ++i)
            probes.append({x(random), y(random)});
        for (const Point2& v : c.points)
            probes.append({x(random), v.y});
        for (const Point2& p : std::as_const(probes)) {
            EXPECT_EQ(bands.inside(p), closed->ContainsPoint(p)) << c.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(fromCopy.inside(p), bands.inside(p)) << c.name << " from the copy at " << p.x << "," << p.y;
        }
        EXPECT_FALSE(bands.inside({box.x - 5, box.y - 5})) << c.name;
        EXPECT_FALSE(bands.inside({box.x, std::numeric_limits<float>::quiet_NaN()})) << c.name;
        EXPECT_FALSE(fromCopy.inside({box.x, std::numeric_limits<float>::quiet_NaN()})) << c.name;
    }
}

// Curves and coordinates that are not finite get no bands: the caller counts
// over the whole outline.
TEST(PolygonBands, RefusesCurvesAndCoordinatesThatAreNotFinite)
{
    auto curved = polyline({{0, 0}, {4, 0}, {4, 4}}, false);
    curved->prims.append(PathPrim(PathPrim::Bezier, 2, 0));
    auto broken = polyline({{0, 0}, {4, std::numeric_limits<float>::infinity()}, {4, 4}}, true);
    for (PathShape* path : {curved.get(), broken.get()}) {
        PolygonBands bands;
        EXPECT_FALSE(bands.build(*path));
        EXPECT_FALSE(bands.ready());
    }
}
