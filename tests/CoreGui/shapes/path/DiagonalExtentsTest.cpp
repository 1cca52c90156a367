#include "shapes/path/DiagonalExtents.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

DiagonalExtents extentsOf(const QList<Point2>& points)
{
    DiagonalExtents e;
    for (const Point2& p : points)
        e.include(p);
    return e;
}

} // namespace

// A diamond around (10, 10) with corners 10 mm out: x + y in [10, 30], x - y
// in [-10, 10]. Points beyond a diagonal edge by more than the margin cannot
// be held; points on it or a rounding step beyond it may.
TEST(DiagonalExtents, HoldsOnlyWhatLiesWithinTheOctagonOrItsMargin)
{
    const DiagonalExtents diamond = extentsOf({{10, 0}, {20, 10}, {10, 20}, {0, 10}});
    EXPECT_EQ(diamond.minSum, 10.0f);
    EXPECT_EQ(diamond.maxSum, 30.0f);
    EXPECT_EQ(diamond.minDiff, -10.0f);
    EXPECT_EQ(diamond.maxDiff, 10.0f);
    struct Case {
        Point2 at;
        bool held;
    };
    const Case cases[] = {
        {{10, 10}, true},          // the centre
        {{15, 15}, true},          // on the upper right edge
        {{15.0001f, 15}, true},    // beyond it by less than the margin
        {{15.01f, 15.01f}, false}, // well beyond the upper right edge
        {{4.99f, 4.99f}, false},   // the lower left edge
        {{15.01f, 4.99f}, false},  // the lower right edge
        {{4.99f, 15.01f}, false},  // the upper left edge
        {{1, 1}, false},           // inside the box, outside the diamond
    };
    for (const Case& c : cases)
        EXPECT_EQ(diamond.mayHold(extentsOf({c.at})), c.held) << c.at.x << ", " << c.at.y;
    // A set is held only when every point is.
    EXPECT_FALSE(diamond.mayHold(extentsOf({{10, 10}, {1, 1}})));
    EXPECT_TRUE(diamond.mayHold(extentsOf({{10, 10}, {12, 12}})));
    // Nothing is held by an empty outline; an empty set by any.
    EXPECT_FALSE(DiagonalExtents().mayHold(extentsOf({{0, 0}})));
    EXPECT_TRUE(diamond.mayHold(DiagonalExtents()));
}
