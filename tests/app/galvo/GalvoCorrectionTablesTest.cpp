#include "galvo/GalvoCorrectionTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The lens correction tables from bulge, trapezoid and skew, and the mapping
// of galvo points through them.

namespace {

using Tables = GalvoCorrectionTables;

int xAt(const Tables& t, int row, int column)
{
    return Tables::decode(t.x[size_t(Tables::index(row, column))]);
}

int yAt(const Tables& t, int row, int column)
{
    return Tables::decode(t.y[size_t(Tables::index(row, column))]);
}

TEST(GalvoCorrectionTables, NeutralFactorsGiveZeroTablesAndMapPointsOntoThemselves)
{
    Tables tables;
    tables.x.fill(7);
    tables.y.fill(7);
    tables.compute({});
    for (size_t k = 0; k < tables.x.size(); ++k) {
        ASSERT_EQ(tables.x[k], 0u) << k;
        ASSERT_EQ(tables.y[k], 0u) << k;
    }
    for (const QPointF p : {QPointF(0, 0), QPointF(-32768, 32767), QPointF(1234.4, -20000.6)})
        EXPECT_EQ(tables.mapPoint(p), p);
}

TEST(GalvoCorrectionTables, EntriesAreSignAndMagnitudeLimitedTo4095)
{
    struct Case {
        int offset;
        std::uint16_t stored;
    } cases[] = {{0, 0}, {5, 5}, {-5, 0x8005}, {4095, 4095}, {4096, 4095}, {-6142, 0x8000 | 4095}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tables::encode(c.offset), c.stored) << c.offset;
        EXPECT_EQ(Tables::decode(c.stored), std::clamp(c.offset, -4095, 4095)) << c.offset;
    }
    // Trapezoid and skew at their largest add up beyond 4095 in the corners
    // of large y: 4095 + 2047 at (1, 1) and -4095 - 2047 at (1, -1).
    Tables tables;
    tables.compute({.skewX = 1.125f, .trapezoidX = 1.125f});
    EXPECT_EQ(tables.x[size_t(Tables::index(64, 64))], 4095u);
    EXPECT_EQ(tables.x[size_t(Tables::index(0, 64))], 0x8000u | 4095u);
    // Below the limit the sum is kept: at (-1, 1) it is -4095 + 2047.
    EXPECT_EQ(xAt(tables, 64, 0), -2048);
    // The centre row has no trapezoid and no skew.
    EXPECT_EQ(xAt(tables, 32, 64), 0);
}

TEST(GalvoCorrectionTables, TheYTableIsTheXTableTransposedForEqualFactors)
{
    Tables tables;
    tables.compute({.bulgeX = 1.06f, .bulgeY = 1.06f, .skewX = 0.97f, .skewY = 0.97f, .trapezoidX = 1.02f,
                    .trapezoidY = 1.02f});
    int nonZero = 0;
    for (int i = 0; i < Tables::nodes; ++i)
        for (int j = 0; j < Tables::nodes; ++j) {
            ASSERT_EQ(yAt(tables, j, i), xAt(tables, i, j)) << i << "," << j;
            nonZero += xAt(tables, i, j) != 0;
        }
    EXPECT_GT(nonZero, 4000);
}

TEST(GalvoCorrectionTables, TheBulgeBowsTheCentreLineMostAndLeavesTheCentreColumn)
{
    Tables tables;
    tables.compute({.bulgeX = 1.1f});
    // (cos(0) - cos 3 degrees) x 4096 / (1 - cos 3 degrees) x 0.8 at the right edge.
    EXPECT_EQ(xAt(tables, 32, 64), 3277);
    EXPECT_EQ(xAt(tables, 32, 0), -3277);
    EXPECT_EQ(xAt(tables, 0, 64), 0); // the profile is 0 at the field's edge rows
    EXPECT_EQ(xAt(tables, 16, 32), 0);
    EXPECT_GT(xAt(tables, 16, 64), 0);
    EXPECT_LT(xAt(tables, 16, 64), 3277);
    for (size_t k = 0; k < tables.y.size(); ++k)
        ASSERT_EQ(tables.y[k], 0u);
}

TEST(GalvoCorrectionTables, MappingInterpolatesBetweenNodesAndStopsAtTheBorder)
{
    Tables tables;
    tables.compute({.trapezoidX = 1.125f});
    // On a node the offset is the node's.
    const QPointF node(1024.0 * 40 - 32768, 1024.0 * 50 - 32768);
    EXPECT_DOUBLE_EQ(tables.mapPoint(node).x(), node.x() + xAt(tables, 50, 40));
    // Halfway between two nodes of a row: their mean.
    const QPointF half(node.x() + 512, node.y());
    EXPECT_DOUBLE_EQ(tables.mapPoint(half).x(), half.x() + (xAt(tables, 50, 40) + xAt(tables, 50, 41)) / 2.0);
    EXPECT_DOUBLE_EQ(tables.mapPoint(half).y(), half.y());
    // Far outside, the corner node's offset.
    const QPointF outside(1.0e6, 1.0e6);
    EXPECT_DOUBLE_EQ(tables.mapPoint(outside).x(), outside.x() + xAt(tables, 64, 64));
    // Points that are not numbers stay as they are (no integer conversion of them).
    const double inf = std::numeric_limits<double>::infinity();
    const QPointF infinite = tables.mapPoint(QPointF(inf, -inf));
    EXPECT_TRUE(std::isinf(infinite.x()) && std::isinf(infinite.y()));
    EXPECT_TRUE(std::isnan(tables.mapPoint(QPointF(std::nan(""), 0)).x()));
}

} // namespace
