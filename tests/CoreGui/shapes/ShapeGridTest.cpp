#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/ShapeGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pathfix::polyline;
using pathfix::square;

TEST(ShapeGrid, LargeBoundsBecomeFloaters)
{
    // A frame of 64 x 64 mm (plus the grid's extra millimetre) gives cells of
    // 65/64 mm; shapes spanning 17 or 16 cells each way.
    auto frame = polyline(square(0, 0, 64), true);
    auto big = polyline(square(0, 0, 17 * 65.0f / 64 + 0.01f), true);
    auto fits = polyline(square(0, 0, 16 * 65.0f / 64 + 0.01f), true);
    auto wide = polyline({{0, 1}, {63, 1}, {63, 1.1f}}, true);
    ShapeGrid grid;
    grid.build({frame.get(), big.get(), fits.get(), wide.get()}, ShapeGridMode::Bounds);
    EXPECT_TRUE(grid.floaters.contains(frame.get()));
    EXPECT_TRUE(grid.floaters.contains(big.get()));
    EXPECT_FALSE(grid.floaters.contains(fits.get()));
    EXPECT_FALSE(grid.floaters.contains(wide.get()));
    QSet<Shape*> found;
    grid.queryContaining(Rect2(1, 1, 2, 2), found);
    EXPECT_TRUE(found.contains(frame.get()));
    EXPECT_TRUE(found.contains(fits.get()));
    grid.queryContaining(Rect2(40, 40, 2, 2), found);
    EXPECT_FALSE(found.contains(fits.get()));
    grid.remove(fits.get());
    grid.queryContaining(Rect2(1, 1, 2, 2), found);
    EXPECT_FALSE(found.contains(fits.get()));
}

TEST(ShapeGrid, EndPointsAndBorderCells)
{
    auto open = polyline({{0, 0}, {5, 5}, {10, 0}}, false);
    auto closed = polyline(square(2, 2, 1), true);
    ShapeGrid grid;
    grid.build({open.get(), closed.get()}, ShapeGridMode::EndPoints);
    QSet<Shape*> found;
    grid.query({10, 0}, 0.01f, found);
    EXPECT_TRUE(found.contains(open.get()));
    grid.query({5, 5}, 0.01f, found);
    EXPECT_TRUE(found.isEmpty()); // the middle vertex is no end, the square has none
    grid.remove(open.get());
    grid.query({10, 0}, 0.01f, found);
    EXPECT_TRUE(found.isEmpty());
}

TEST(ShapeGrid, PointsOutsideLandInTheBorderCells)
{
    auto a = polyline(square(0, 0, 10), true);
    ShapeGrid grid;
    grid.build({a.get()}, ShapeGridMode::Bounds);
    auto far = polyline({{500, 500}, {501, 500}}, false);
    grid.insert(far.get(), ShapeGridMode::Vertices);
    QSet<Shape*> found;
    grid.query({500, 500}, 0.1f, found);
    EXPECT_TRUE(found.contains(far.get()));
}

TEST(ShapeGrid, CoincidentShapesShareCellZero)
{
    auto a = polyline({{3, 3}, {3, 3}}, false);
    auto b = polyline({{3, 3}, {3, 3}}, false);
    ShapeGrid grid;
    grid.build({a.get(), b.get()}, ShapeGridMode::Vertices);
    EXPECT_FLOAT_EQ(grid.cellWidth, 1.0f / 64);
    EXPECT_EQ(grid.cells[0].size(), 2);
}

// Removing at the end points takes the shape out of exactly the cells it was filed in.
TEST(ShapeGrid, RemoveAtTheFiledEndPoints)
{
    auto line = polyline({{0, 0}, {30, 20}}, false);
    auto other = polyline({{0, 0}, {5, 5}}, false);
    ShapeGrid grid;
    grid.build({line.get(), other.get()}, ShapeGridMode::EndPoints);
    QSet<Shape*> found;
    grid.removeAt(line.get(), {0, 0});
    grid.query({0, 0}, 0.1f, found);
    EXPECT_EQ(found, QSet<Shape*>{other.get()});
    grid.query({30, 20}, 0.1f, found);
    EXPECT_EQ(found, QSet<Shape*>{line.get()});
    grid.removeAt(line.get(), {30, 20});
    grid.query({30, 20}, 0.1f, found);
    EXPECT_TRUE(found.isEmpty());
}
