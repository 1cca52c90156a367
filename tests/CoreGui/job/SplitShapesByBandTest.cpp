#include "job/SplitShapesByBand.h"

#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

namespace {

using Segment = std::pair<Point2, Point2>;

QList<Segment> segmentsOf(const Shape* s)
{
    const auto* p = static_cast<const PathShape*>(s);
    QList<Segment> out;
    for (const PathPrim& prim : p->prims.items())
        out.append({p->verts.at(prim.p0).pos(), p->verts.at(prim.p1).pos()});
    return out;
}

} // namespace

TEST(SplitShapesByBand, ClipsClonesAndSkips)
{
    // A 10 mm square drawn bottom, right, top, left.
    auto square = pathfix::polyline(pathfix::square(0, 0, 10), true);
    GroupShape group;
    struct Case {
        const char* name;
        float low, high;
        bool alongX;
        QList<QList<Segment>> expected; // one list of segments per result path
    };
    const QList<Case> cases{
        {"across both sides", 2, 5, true, {{{{2, 0}, {5, 0}}, {{5, 10}, {2, 10}}}}},
        {"whole", -5, 20, true, {{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}}}},
        {"ends at the left edge", -5, 0, true, {}},
        {"right edge only", 10, 20, true, {{{{10, 0}, {10, 10}}}}},
        {"along Y", 8, 12, false, {{{{10, 8}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 8}}}}},
    };
    for (const Case& c : cases) {
        QList<Shape*> result;
        splitShapesByBand({square.get(), &group}, c.low, c.high, c.alongX, result);
        ASSERT_EQ(result.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < result.size(); ++i) {
            EXPECT_NE(result[i], square.get());
            EXPECT_EQ(segmentsOf(result[i]), c.expected[i]) << c.name;
        }
        qDeleteAll(result);
    }
    // Separate chains where the outline leaves the band, one where it stays.
    QList<Shape*> result;
    splitShapesByBand({square.get()}, 2, 5, true, result);
    const auto* clipped = static_cast<PathShape*>(result.first());
    EXPECT_TRUE(clipped->HasMultipleSubpaths());
    EXPECT_EQ(clipped->verts.size(), 4);
    qDeleteAll(result);
    result.clear();
    splitShapesByBand({square.get()}, 8, 12, false, result);
    EXPECT_FALSE(static_cast<PathShape*>(result.first())->HasMultipleSubpaths());
    qDeleteAll(result);
    EXPECT_EQ(square->prims.size(), 4);
}
