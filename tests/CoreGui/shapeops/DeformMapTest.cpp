#include "shapeops/DeformMap.h"

#include "CoreGui/shapeops/ResampleFixtures.h"
#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "geometry/CubicBezier.h"
#include "image/DeformMap_Worker.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <cmath>
#include <memory>

namespace {

class DeformMapTest : public resamplefix::ResampleTest
{
protected:
    // Controls at thirds of the box: the patch is the identity.
    static DeformMap identityDeform(const Rect2& box)
    {
        DeformMap map;
        map.source = box;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                map.controls[size_t(4 * i + j)] = Point2(box.x + box.w * float(i) / 3.0f, box.y + box.h * float(j) / 3.0f);
        return map;
    }
};

// The distance from p to the nearest point of the path's outline.
float distanceToOutline(const PathShape& path, const Point2& p)
{
    float best = INFINITY;
    for (const PathPrim& prim : path.prims) {
        const PathVert& a = path.verts[prim.p0];
        const PathVert& b = path.verts[prim.p1];
        float t = 0.0f;
        best = std::min(best, prim.isBezier() ? distanceToBezier(p, a.pos(), a.c0(), b.c1(), b.pos(), t)
                                              : pointSegmentDistance(p, a.pos(), b.pos()));
    }
    return best;
}

// Points along every primitive of the path.
QList<Point2> pointsAlong(const PathShape& path, int perPrimitive)
{
    QList<Point2> points;
    for (const PathPrim& prim : path.prims) {
        const PathVert& a = path.verts[prim.p0];
        const PathVert& b = path.verts[prim.p1];
        for (int k = 0; k < perPrimitive; ++k) {
            const float t = float(k) / float(perPrimitive);
            points.append(prim.isBezier() ? bezierPoint(a.pos(), a.c0(), b.c1(), b.pos(), t) : lerpPoint(a.pos(), b.pos(), t));
        }
    }
    return points;
}

} // namespace

TEST_F(DeformMapTest, ControlsAtThirdsGiveTheShapesBack)
{
    // A long line, a short one, one of medium length and a long curve, in
    // world coordinates through the path's own transform.
    auto path = pathfix::polyline({{0, 0}, {100, 0}, {100, 3}, {80, 60}, {0, 60}}, true);
    path->verts.edit()[3] = PathVert({80, 60}, {80, 60}, {120, 40});
    path->prims.edit()[2] = PathPrim(PathPrim::Bezier, 2, 3);
    path->verts.edit()[2].c0x = 140;
    path->verts.edit()[2].c0y = 10;
    path->transform = XForm(Point2(10, 20));
    DeformMap map = identityDeform(path->Bounds());
    map.shapes = {path.get()};
    map.deformShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    const PathShape& deformed = *result->GetPath();
    EXPECT_TRUE(deformed.transform.isIdentity());
    // L = (w + h) / 10 = 17.x mm: the 100 mm line becomes straight Bezier
    // pieces, the 3 mm line stays a line.
    int lines = 0;
    for (const PathPrim& prim : deformed.prims)
        lines += prim.isBezier() ? 0 : 1;
    EXPECT_EQ(lines, 1);
    EXPECT_GT(deformed.prims.size(), 10);
    // Same outline both ways round.
    PathShape world;
    world.verts = path->verts;
    world.prims = path->prims;
    world.transform = path->transform;
    world.BakeTransform(0);
    for (const Point2& p : pointsAlong(deformed, 8))
        EXPECT_LT(distanceToOutline(world, p), 2e-3f) << p.x << "," << p.y;
    for (const Point2& p : pointsAlong(world, 8))
        EXPECT_LT(distanceToOutline(deformed, p), 2e-3f) << p.x << "," << p.y;
}

TEST_F(DeformMapTest, AClosedRectangleStaysClosedUnderABend)
{
    std::unique_ptr<PathShape> rect(opsfix::rectPath(0, 0, 90, 60, 0));
    DeformMap map = identityDeform(rect->Bounds());
    map.controls[5] = Point2(40, 35); // Q[1][1] pulled up and right
    map.controls[10] = Point2(50, 30);
    map.shapes = {rect.get()};
    map.deformShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    PathShape& deformed = *result->GetPath();
    EXPECT_TRUE(deformed.IsClosed());
    EXPECT_FALSE(deformed.HasMultipleSubpaths());
    // One vertex per primitive: the end was merged onto the start.
    EXPECT_EQ(deformed.verts.size(), deformed.prims.size());
    EXPECT_EQ(deformed.prims.items().last().p1, deformed.prims.items().first().p0);
}

TEST_F(DeformMapTest, ABoxOfZeroWidthGivesFinitePoints)
{
    DeformMap map = identityDeform(Rect2(5, 0, 0, 40));
    const Point2 p = map.mapPoint({5, 20});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 20.0f, 1e-4f);
}

TEST_F(DeformMapTest, ABitmapDeformedWithoutResamplingBecomesItsOutline)
{
    auto bitmap = resamplefix::bitmapAt(resamplefix::pattern(40, 30), {0, 0});
    DeformMap map = identityDeform(bitmap->Bounds());
    map.shapes = {bitmap.get()};
    map.deformShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    EXPECT_EQ(result->GetType(), ShapeKind::Path);
    EXPECT_TRUE(result->GetPath()->IsClosed());
}

// The whole image comes back, its last row and column included.
TEST_F(DeformMapTest, ControlsAtThirdsGiveTheBitmapBackToTheLastRowAndColumn)
{
    const QImage image = resamplefix::pattern(64, 48);
    auto bitmap = resamplefix::bitmapAt(image, {20, 10});
    DeformMap map = identityDeform(bitmap->Bounds());
    std::unique_ptr<BitmapShape> deformed(deformBitmap(map, *bitmap));
    ASSERT_TRUE(deformed);
    ASSERT_EQ(deformed->sourceImage.size(), image.size());
    EXPECT_LE(resamplefix::largestChannelDifference(deformed->sourceImage, image), 1);
    EXPECT_NEAR(deformed->Bounds().x, 20.0f, 1e-3f);
    EXPECT_NEAR(deformed->Bounds().y, 10.0f, 1e-3f);
}

TEST_F(DeformMapTest, ControlsOnOneLineGiveNoBitmap)
{
    auto bitmap = resamplefix::bitmapAt(resamplefix::pattern(40, 30), {0, 0});
    DeformMap map = identityDeform(bitmap->Bounds());
    for (size_t k = 0; k < 16; ++k)
        map.controls[k].y = 12.0f;
    map.shapes = {bitmap.get()};
    map.deformShapes(true);
    EXPECT_TRUE(map.results.isEmpty());
}

// Cells overlap along their edges and, here, fold over each other; a pixel
// must still come out the same whichever worker owns its row.
TEST(DeformImage, IsTheSameByteForByteWithOneOrFourWorkers)
{
    const QImage source = resamplefix::pattern(97, 61);
    DeformGrid grid;
    for (int c = 0; c < DeformGrid::points; ++c) {
        for (int r = 0; r < DeformGrid::points; ++r) {
            const double x = c * 4.0 + 8.0 * std::sin(r * 0.4);
            const double y = r * 3.0 + 6.0 * std::sin(c * 0.5);
            grid.at(c, r) = QPointF(x + 10.0, y + 10.0);
        }
    }
    const QImage one = deformImage(source, grid, {150, 120}, 1);
    const QImage four = deformImage(source, grid, {150, 120}, 4);
    ASSERT_FALSE(one.isNull());
    EXPECT_GT(resamplefix::opaquePixels(one), 100 * 80);
    EXPECT_EQ(one, four);
    EXPECT_EQ(deformImage(source, grid, {150, 120}, 3), one);
}
