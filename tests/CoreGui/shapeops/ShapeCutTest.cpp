#include "shapeops/ShapeCut.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "GlobalStateFixture.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A cut of owned shapes by a cutter given last; the results are freed with the fixture.
class ShapeCutRun : public GlobalStateFixture
{
protected:
    void TearDown() override
    {
        for (QList<Shape*>* list : {&cut.insideWhole, &cut.outsideWhole, &cut.insidePieces, &cut.outsidePieces})
            qDeleteAll(*list);
        for (QList<ShapeCut::MaskPair>* list : {&cut.insideMasks, &cut.outsideMasks}) {
            for (const ShapeCut::MaskPair& pair : *list) {
                delete pair.first;
                delete pair.second;
            }
        }
        owned.clear();
        GlobalStateFixture::TearDown();
    }
    Shape* own(Shape* shape)
    {
        owned.emplace_back(shape);
        return shape;
    }
    void runCut(const QList<Shape*>& shapes, Shape* cutter)
    {
        for (Shape* s : shapes)
            own(s);
        own(cutter);
        ASSERT_TRUE(cut.setShapes(shapes + QList<Shape*>{cutter}));
        cut.run();
    }
    static PathShape* circle(Point2 centre, float radius, int layer)
    {
        return opsfix::onLayer(pathfix::polyline(pathfix::regularPolygon(72, centre, radius), true), layer);
    }

    std::vector<std::unique_ptr<Shape>> owned;
    ShapeCut cut;
};

} // namespace

TEST_F(ShapeCutRun, LineAcrossCircleGivesOneInsideAndTwoOutsidePieces)
{
    runCut({opsfix::linePath({-20, 0.5f}, {20, 0.5f}, 0)}, circle({0, 0}, 10, 0));
    ASSERT_EQ(cut.insidePieces.size(), 1);
    ASSERT_EQ(cut.outsidePieces.size(), 2);
    EXPECT_TRUE(cut.insideWhole.isEmpty());
    EXPECT_TRUE(cut.outsideWhole.isEmpty());
    const Rect2 inside = cut.insidePieces.first()->Bounds();
    EXPECT_NEAR(inside.w, 2 * 10 * 0.99875, 0.05); // the chord at y = 0.5
    for (Shape* s : cut.outsidePieces)
        EXPECT_NEAR(s->Bounds().w, 20.0 - 10 * 0.99875, 0.05);
}

// The circle's start vertex lies inside the cutter: the split leaves the
// inside arc in two pieces at the seam, which are joined again.
TEST_F(ShapeCutRun, UnfilledCircleHalfAcrossGivesTwoArcs)
{
    runCut({circle({0, 0}, 10, 0)}, opsfix::rectPath(0.3f, -20, 20, 40, 0));
    ASSERT_EQ(cut.insidePieces.size(), 1);
    ASSERT_EQ(cut.outsidePieces.size(), 1);
    for (Shape* s : cut.insidePieces + cut.outsidePieces) {
        EXPECT_FALSE(s->IsClosed());
        EXPECT_NEAR(s->Bounds().h, 20.0, 0.1);
    }
    EXPECT_NEAR(cut.insidePieces.first()->Bounds().x, 0.3, 0.01);
    EXPECT_NEAR(cut.insidePieces.first()->Bounds().w, 9.7, 0.05);
    EXPECT_NEAR(cut.outsidePieces.first()->Bounds().w, 10.3, 0.05);
}

TEST_F(ShapeCutRun, WholeShapesKeepTheirSide)
{
    runCut({opsfix::rectPath(100, 100, 5, 5, 0), opsfix::rectPath(2, 2, 3, 3, 0), opsfix::linePath({1, 1}, {4, 6}, 0)},
           opsfix::rectPath(0, 0, 10, 10, 0));
    EXPECT_EQ(cut.outsideWhole.size(), 1);
    EXPECT_EQ(cut.insideWhole.size(), 2);
    EXPECT_TRUE(cut.insidePieces.isEmpty());
    EXPECT_TRUE(cut.outsidePieces.isEmpty());
    // Copies, not the shapes themselves; the cutter is never among the results.
    for (Shape* s : cut.insideWhole + cut.outsideWhole) {
        for (const auto& o : owned)
            EXPECT_NE(s, o.get());
    }
}

// Only a convex cutter may take the quick containment test: a square in the
// notch of an L lies within the L's bounds and on the inner side of most edges.
TEST_F(ShapeCutRun, ShapeInTheNotchOfAnLIsOutside)
{
    auto* l = opsfix::onLayer(pathfix::polyline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, true), 0);
    runCut({opsfix::rectPath(13, 13, 4, 4, 0), opsfix::rectPath(2, 2, 4, 4, 0)}, l);
    EXPECT_FALSE(cut.quickTest);
    ASSERT_EQ(cut.outsideWhole.size(), 1);
    EXPECT_NEAR(cut.outsideWhole.first()->Bounds().x, 13.0, 0.001);
    ASSERT_EQ(cut.insideWhole.size(), 1);
    EXPECT_NEAR(cut.insideWhole.first()->Bounds().x, 2.0, 0.001);

    ShapeCut square;
    std::unique_ptr<Shape> box(opsfix::rectPath(0, 0, 10, 10, 0));
    square.setShapes({box.get()});
    EXPECT_TRUE(square.quickTest);
}

// Two overlapping filled rectangles on one layer, both across the cutter:
// their overlap counts as outside both (even-odd), in either result.
TEST_F(ShapeCutRun, FilledShapesOfOneLayerAreCutTogether)
{
    opsfix::makeFillLayer(3);
    runCut({opsfix::rectPath(0, 0, 30, 30, 3), opsfix::rectPath(10, 10, 30, 10, 3)},
           opsfix::rectPath(5, 5, 20, 20, 0));
    ASSERT_EQ(cut.insidePieces.size(), 1);
    ASSERT_EQ(cut.outsidePieces.size(), 1);
    EXPECT_TRUE(cut.insideWhole.isEmpty());
    EXPECT_TRUE(cut.outsideWhole.isEmpty());
    // Inside: the cutter less the overlap within it (15 x 10).
    EXPECT_NEAR(opsfix::netArea(cut.insidePieces), 400.0 - 150.0, 0.01);
    // Outside: the big rectangle's ring less the overlap's 5 x 10 out there,
    // plus the 10 x 10 of the long one beyond the big one.
    EXPECT_NEAR(opsfix::netArea(cut.outsidePieces), 500.0 - 50.0 + 100.0, 0.01);
    const auto covers = [](Shape* result, Point2 p) {
        int count = 0;
        for (PathShape* path : opsfix::leafPaths(result))
            count += path->ContainsPoint(p);
        return count % 2 == 1;
    };
    EXPECT_TRUE(covers(cut.insidePieces.first(), {7, 7}));
    EXPECT_FALSE(covers(cut.insidePieces.first(), {15, 15}));
    EXPECT_FALSE(covers(cut.outsidePieces.first(), {27, 15}));
    EXPECT_TRUE(covers(cut.outsidePieces.first(), {35, 15}));
    for (Shape* s : cut.insidePieces + cut.outsidePieces)
        for (PathShape* p : opsfix::leafPaths(s))
            EXPECT_EQ(p->cutSetting, layerSettingAt(3, false));
}

TEST_F(ShapeCutRun, FilledShapesOnTwoLayersAreCutPerLayer)
{
    opsfix::makeFillLayer(3);
    opsfix::makeFillLayer(4);
    runCut({opsfix::rectPath(0, 0, 10, 10, 3), opsfix::rectPath(0, 20, 10, 10, 4)},
           opsfix::rectPath(5, -5, 20, 40, 0));
    ASSERT_EQ(cut.insidePieces.size(), 2);
    ASSERT_EQ(cut.outsidePieces.size(), 2);
    QSet<CutSetting*> layers;
    for (Shape* s : cut.insidePieces) {
        EXPECT_NEAR(opsfix::netArea(s), 50.0, 0.01);
        layers.insert(s->cutSetting);
    }
    EXPECT_EQ(layers, (QSet<CutSetting*>{layerSettingAt(3, false), layerSettingAt(4, false)}));
}

TEST_F(ShapeCutRun, RefusesACutterWithoutOutline)
{
    ShapeCut empty;
    EXPECT_FALSE(empty.setShapes({}));
    EXPECT_FALSE(empty.cutter);
    GroupShape group;
    std::unique_ptr<Shape> line(opsfix::linePath({0, 0}, {1, 1}, 0));
    EXPECT_FALSE(empty.setShapes({line.get(), &group}));
    empty.run(); // nothing to do
    EXPECT_TRUE(empty.outsideWhole.isEmpty());
}

namespace {

// A 10 x 5 mm image centred on centre.
BitmapShape* image(Point2 centre)
{
    QImage pixels(100, 50, QImage::Format_Grayscale8);
    pixels.fill(128);
    pixels.setDotsPerMeterX(10000);
    pixels.setDotsPerMeterY(10000);
    auto* b = new BitmapShape;
    b->SetImage(pixels, false, true);
    b->SetTransform(XForm(centre));
    return b;
}

} // namespace

// Images are not cut: a copy inside gets the cutter as its crop, a copy
// outside the cutter and its own outline; one already cropped yields nothing.
TEST_F(ShapeCutRun, ImagesArePairedWithCropMasks)
{
    BitmapShape* cropped = image({0, 20});
    std::unique_ptr<Shape> crop(opsfix::rectPath(-1, 19, 2, 2, 0));
    cropped->cropShape = crop.get();
    runCut({image({0, 0}), image({10, -20}), cropped}, opsfix::rectPath(0, -30, 20, 40, 0));
    CutSetting* cropLayer = layerSettingAt(30, false);
    ASSERT_EQ(cut.insideMasks.size(), 1);
    ASSERT_EQ(cut.outsideMasks.size(), 1);
    EXPECT_EQ(cut.insideMasks[0].first->GetType(), ShapeKind::Bitmap);
    EXPECT_EQ(cut.insideMasks[0].second->GetType(), ShapeKind::Path);
    EXPECT_EQ(cut.insideMasks[0].second->cutSetting, cropLayer);
    Shape* outsideMask = cut.outsideMasks[0].second;
    ASSERT_EQ(outsideMask->GetType(), ShapeKind::Group);
    const QList<PathShape*> parts = opsfix::leafPaths(outsideMask);
    ASSERT_EQ(parts.size(), 2);
    for (PathShape* p : parts)
        EXPECT_EQ(p->cutSetting, cropLayer);
    EXPECT_NEAR(parts[1]->Bounds().w, 10.0, 1e-3); // the image's own outline
    EXPECT_NE(cut.insideMasks[0].first, cut.outsideMasks[0].first);
    // Wholly inside: a plain copy.
    ASSERT_EQ(cut.insideWhole.size(), 1);
    EXPECT_EQ(cut.insideWhole[0]->GetType(), ShapeKind::Bitmap);
    EXPECT_TRUE(cut.outsideWhole.isEmpty());
    cropped->cropShape = nullptr;
}
