#include "shapeops/WarpMap.h"

#include "CoreGui/shapeops/ResampleFixtures.h"
#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "shapeops/ResampledBitmap.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QTransform>

#include <memory>

namespace {

class WarpMapTest : public resamplefix::ResampleTest
{
protected:
    // A warp of box whose corners stay where they are.
    static WarpMap identityWarp(const Rect2& box)
    {
        WarpMap map;
        map.source = box;
        map.corners = {Point2(box.x, box.y), Point2(box.x, box.y + box.h), Point2(box.x + box.w, box.y),
                       Point2(box.x + box.w, box.y + box.h)};
        return map;
    }
};

// A closed path of lines and one Bezier, inside a moved and turned group.
std::unique_ptr<GroupShape> groupedCurvePath()
{
    auto path = pathfix::polyline({{10, 10}, {60, 10}, {60, 40}, {10, 40}}, true);
    path->verts.edit()[1] = PathVert({60, 10}, {75, 15}, {60, 10});
    path->verts.edit()[2] = PathVert({60, 40}, {60, 40}, {75, 35});
    path->prims.edit()[1] = PathPrim(PathPrim::Bezier, 1, 2);
    path->transform = XForm(Point2(5, -3));
    auto group = std::make_unique<GroupShape>();
    group->AddChild(path.release(), true);
    XForm turned;
    turned.rotate(0.3f);
    turned.translate({20, 30});
    group->SetTransform(turned);
    return group;
}

} // namespace

TEST_F(WarpMapTest, CornersOnTheBoxGiveThePathsBackInWorldCoordinates)
{
    auto group = groupedCurvePath();
    Shape* source = static_cast<Shape*>(group->children.head);
    const XForm world = source->GetWorldTransform();
    WarpMap map = identityWarp(group->Bounds());
    map.shapes = {group.get()};
    map.warpShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    const QList<PathShape*> paths = opsfix::leafPaths(result.get());
    ASSERT_EQ(paths.size(), 1);
    const PathShape& warped = *paths.first();
    const PathShape& original = *source->GetPath();
    EXPECT_TRUE(warped.transform.isIdentity());
    EXPECT_EQ(warped.prims.items(), original.prims.items());
    ASSERT_EQ(warped.verts.size(), original.verts.size());
    for (qsizetype k = 0; k < original.verts.size(); ++k) {
        const PathVert& w = warped.verts[k];
        const PathVert& o = original.verts[k];
        for (const auto& [got, want] : {std::pair{w.pos(), o.pos()}, {w.c0(), o.c0()}, {w.c1(), o.c1()}}) {
            EXPECT_NEAR(got.x, world.map(want).x, 1e-4f) << k;
            EXPECT_NEAR(got.y, world.map(want).y, 1e-4f) << k;
        }
    }
}

TEST_F(WarpMapTest, CornersOnTheBoxGiveTheBitmapBackAtItsOwnResolution)
{
    const QImage image = resamplefix::pattern(60, 40);
    auto bitmap = resamplefix::bitmapAt(image, {100, 50});
    WarpMap map = identityWarp(bitmap->Bounds());
    std::unique_ptr<BitmapShape> warped(warpBitmap(map, *bitmap));
    ASSERT_TRUE(warped);
    ASSERT_EQ(warped->sourceImage.size(), image.size());
    EXPECT_LE(resamplefix::largestChannelDifference(warped->sourceImage, image), 1);
    EXPECT_NEAR(warped->Bounds().x, 100.0f, 1e-3f);
    EXPECT_NEAR(warped->Bounds().y, 50.0f, 1e-3f);
    EXPECT_NEAR(warped->width, 60.0f, 1e-3f);
    EXPECT_NEAR(warped->height, 40.0f, 1e-3f);
}

// The top edge turned upright: the edge's x extent is 0 there, so s must come
// from its y extent or every sample lands in one column.
TEST_F(WarpMapTest, AQuarterTurnOfTheCornersTurnsTheImage)
{
    const QImage image = resamplefix::pattern(30, 20);
    auto bitmap = resamplefix::bitmapAt(image, {0, 0});
    WarpMap map;
    map.source = bitmap->Bounds(); // (0, 0, 30, 20)
    // (u, v) = (0, 0) -> (0, 30), (0, 1) -> (20, 30), (1, 0) -> (0, 0), (1, 1) -> (20, 0).
    map.corners = {Point2(0, 30), Point2(20, 30), Point2(0, 0), Point2(20, 0)};
    std::unique_ptr<BitmapShape> warped(warpBitmap(map, *bitmap));
    ASSERT_TRUE(warped);
    // Image x runs up the target (rows decreasing), image y runs along target x.
    const QImage expected = image.transformed(QTransform().rotate(-90));
    ASSERT_EQ(warped->sourceImage.size(), expected.size());
    EXPECT_LE(resamplefix::largestChannelDifference(warped->sourceImage, expected), 1);
}

TEST_F(WarpMapTest, ACornerDraggedAcrossANeighbourStillGivesAnImageOfTheSourceSize)
{
    const QImage image = resamplefix::pattern(80, 60);
    auto bitmap = resamplefix::bitmapAt(image, {0, 0});
    struct Case {
        const char* name;
        std::array<Point2, 4> corners; // (0,0), (0,1), (1,0), (1,1)
    };
    const Case cases[] = {
        {"minimum corner past its neighbour along x", {Point2(100, 5), Point2(0, 60), Point2(80, 0), Point2(80, 60)}},
        {"minimum corner past its neighbour along y", {Point2(0, 90), Point2(0, 60), Point2(80, 0), Point2(80, 60)}},
        {"far corner past its neighbour along x", {Point2(0, 0), Point2(0, 60), Point2(80, 0), Point2(-20, 65)}},
    };
    for (const Case& c : cases) {
        WarpMap map;
        map.source = bitmap->Bounds();
        map.corners = c.corners;
        std::unique_ptr<BitmapShape> warped(warpBitmap(map, *bitmap));
        ASSERT_TRUE(warped) << c.name;
        const double pixels = double(warped->sourceImage.width()) * warped->sourceImage.height();
        EXPECT_GT(pixels, 0.5 * 80 * 60) << c.name;
        EXPECT_LT(pixels, 4.0 * 80 * 60) << c.name;
        EXPECT_GT(resamplefix::opaquePixels(warped->sourceImage), 0.3 * 80 * 60) << c.name;
    }
}

TEST_F(WarpMapTest, CornersCoveringNoAreaGiveNoImage)
{
    auto bitmap = resamplefix::bitmapAt(resamplefix::pattern(40, 30), {0, 0});
    const std::array<Point2, 4> collinear{Point2(0, 0), Point2(10, 10), Point2(20, 20), Point2(30, 30)};
    const std::array<Point2, 4> coincident{Point2(7, 7), Point2(7, 7), Point2(7, 7), Point2(7, 7)};
    const std::array<Point2, 4> horizontal{Point2(0, 5), Point2(10, 5), Point2(20, 5), Point2(40, 5)};
    for (const auto& corners : {collinear, coincident, horizontal}) {
        WarpMap map;
        map.source = bitmap->Bounds();
        map.corners = corners;
        map.shapes = {bitmap.get()};
        map.warpShapes(true);
        EXPECT_TRUE(map.results.isEmpty());
    }
    // The refusal comes before any image is made: no plan means no allocation.
    EXPECT_FALSE(planResample({40, 30}, 0.0, Rect2(0, 0, 30, 30)));
    EXPECT_FALSE(planResample({40, 30}, 1e-12, Rect2(0, 0, 30, 30)));
}

TEST_F(WarpMapTest, ABoxOfZeroHeightWarpsAlongItsWidthOnly)
{
    auto line = std::unique_ptr<PathShape>(opsfix::linePath({0, 10}, {50, 10}, 0));
    WarpMap map;
    map.source = line->Bounds(); // height 0
    map.corners = {Point2(0, 0), Point2(0, 20), Point2(100, 0), Point2(100, 20)};
    map.shapes = {line.get()};
    map.warpShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    const PathShape* path = result->GetPath();
    EXPECT_EQ(path->verts[0].pos(), Point2(0, 0));
    EXPECT_EQ(path->verts[1].pos(), Point2(100, 0));
}

TEST_F(WarpMapTest, ABitmapWarpedWithoutResamplingBecomesItsWarpedOutline)
{
    auto bitmap = resamplefix::bitmapAt(resamplefix::pattern(40, 30), {0, 0});
    WarpMap map;
    map.source = bitmap->Bounds();
    map.corners = {Point2(0, 0), Point2(10, 30), Point2(40, 0), Point2(50, 30)};
    map.shapes = {bitmap.get()};
    map.warpShapes(false);
    ASSERT_EQ(map.results.size(), 1);
    std::unique_ptr<Shape> result(map.results.first());
    ASSERT_EQ(result->GetType(), ShapeKind::Path);
    const PathShape* path = result->GetPath();
    ASSERT_EQ(path->verts.size(), 4);
    // Outline vertex 3 is the image's far corner (40, 30), which goes to (50, 30).
    EXPECT_NEAR(path->verts[3].vx, 50.0f, 1e-4f);
    EXPECT_NEAR(path->verts[3].vy, 30.0f, 1e-4f);
}

TEST_F(WarpMapTest, PixelsOutsideTheWarpedImageStayTransparent)
{
    auto bitmap = resamplefix::bitmapAt(resamplefix::pattern(40, 40), {0, 0});
    WarpMap map;
    map.source = bitmap->Bounds();
    // A kite: the far corner pulled out, the target box's corner (0, 40)... stays empty.
    map.corners = {Point2(0, 0), Point2(20, 40), Point2(40, 20), Point2(60, 60)};
    std::unique_ptr<BitmapShape> warped(warpBitmap(map, *bitmap));
    ASSERT_TRUE(warped);
    const QImage& image = warped->sourceImage;
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}
