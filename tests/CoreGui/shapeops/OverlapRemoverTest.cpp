#include "shapeops/OverlapRemover.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using Owned = std::vector<std::unique_ptr<Shape>>;

QList<OverlapHit> findIn(Owned& shapes, float tol = 0.01f)
{
    OverlapRemover remover;
    for (const auto& s : shapes)
        remover.shapes.append(s.get());
    QList<OverlapHit> out{{nullptr, {99}}}; // replaced, not appended to
    findOverlappingLines(remover, out, tol, nullptr, 0, 0);
    EXPECT_TRUE(remover.hits.isEmpty());
    return out;
}

Owned of(std::initializer_list<Shape*> shapes)
{
    Owned owned;
    for (Shape* s : shapes)
        owned.emplace_back(s);
    return owned;
}

PathShape* line(Point2 a, Point2 b)
{
    return pathfix::polyline({a, b}, false).release();
}
} // namespace

TEST(OverlapRemover, DuplicatesReportOnTheLowerRankOnly)
{
    Owned squares = of({groupfix::square(0, 0, 10), groupfix::square(0, 0, 10)});
    const QList<OverlapHit> hits = findIn(squares);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].shape, squares[0].get());
    EXPECT_EQ(hits[0].prims, (QList<int>{0, 1, 2, 3}));

    Owned lines = of({line({0, 0}, {10, 0}), line({10, 0.005f}, {0, 0})}); // reversed, within tolerance
    const QList<OverlapHit> reversed = findIn(lines);
    ASSERT_EQ(reversed.size(), 1);
    EXPECT_EQ(reversed[0].shape, lines[0].get());
}

TEST(OverlapRemover, AShorterLineOnALongerOneReportsWhateverItsRank)
{
    for (bool shortFirst : {true, false}) {
        Shape* shortLine = line({2, 0}, {5, 0.005f});
        Shape* longLine = line({0, 0}, {10, 0});
        Owned shapes = shortFirst ? of({shortLine, longLine}) : of({longLine, shortLine});
        const QList<OverlapHit> hits = findIn(shapes);
        ASSERT_EQ(hits.size(), 1) << shortFirst;
        EXPECT_EQ(hits[0].shape, shortLine);
        EXPECT_EQ(hits[0].prims, QList<int>{0});
    }
}

TEST(OverlapRemover, CloseButCrossingOrCurvedIsLeftAlone)
{
    // Not parallel: one end lies off the other line.
    Owned crossing = of({line({0, 0}, {10, 0}), line({2, 0.005f}, {8, 0.5f})});
    EXPECT_TRUE(findIn(crossing).isEmpty());
    // Half the line sticks out of the other: neither holds the other.
    Owned offset = of({line({0, 0}, {10, 0}), line({5, 0}, {15, 0})});
    EXPECT_TRUE(findIn(offset).isEmpty());
    // A line on the chord of an arc does not lie on the arc.
    Owned arc = of({pathfix::bezierCircle({0, 0}, 10).release(), line({10, 0}, {0, 10})});
    EXPECT_TRUE(findIn(arc).isEmpty());
}

TEST(OverlapRemover, ComparesInWorldCoordinatesAndMovesTheProgress)
{
    auto group = std::make_unique<GroupShape>();
    group->AddChild(line({0, 0}, {10, 0}), false);
    group->SetTransform(XForm(Point2{0, 20}));
    Owned shapes = of({line({0, 20}, {10, 20}), line({0, 0}, {10, 0})});
    OverlapRemover remover;
    remover.shapes = {shapes[0].get(), group->FlattenChildren().first(), shapes[1].get()};
    RecordingProgress progress;
    QList<OverlapHit> hits;
    findOverlappingLines(remover, hits, 0.01f, &progress, 10, 40);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].shape, shapes[0].get());
    EXPECT_EQ(progress.log->values, (QList<int>{10, 20, 30})); // from + i x 30 / 3 after each shape
}
