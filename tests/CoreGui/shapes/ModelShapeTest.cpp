#include "shapes/ModelShape.h"

#include "cutsettings/CutSetting.h"

#include <gtest/gtest.h>

namespace {

// A unit cube's bottom and front faces share the edge from (0,0,0) to (1,0,0).
std::unique_ptr<ModelShape> twoFaces()
{
    auto m = std::make_unique<ModelShape>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}};
    m->faces = {{{0, 1, 2, 3}, {0, 0, -1}}, {{0, 1, 4, 5}, {0, -1, 0}}};
    return m;
}

} // namespace

TEST(ModelShape, WireframeMergesSharedEdgesAndProjectedPoints)
{
    auto m = twoFaces();
    const PathShape* outline = m->GetPath();
    ASSERT_NE(outline, nullptr);
    // Seen from above, the front face collapses onto the bottom face's edge
    // (0,0)-(1,0): its vertices merge with the bottom's and its edges repeat.
    EXPECT_EQ(outline->verts.size(), 4);
    EXPECT_EQ(outline->prims.size(), 4);
    for (const PathVert& v : outline->verts) {
        EXPECT_EQ(v.c0x, 1.0f);
        EXPECT_EQ(v.c1y, 0.0f);
    }
    // Centred: the model's centre is at the origin.
    EXPECT_EQ(m->Bounds(), Rect2(-0.5f, -0.5f, 1, 1));
}

TEST(ModelShape, EmptyModelAndRectangleOutline)
{
    ModelShape m;
    m.asWireframe = false;
    EXPECT_EQ(m.ProjectedBox(), Box3());
    m.Bounds();
    const PathShape* outline = m.GetPath();
    ASSERT_EQ(outline->verts.size(), 4);
    for (const PathVert& v : outline->verts)
        EXPECT_EQ(v.pos(), Point2(0, 0));
}

TEST(ModelShape, NewOrientationRebuildsTheOutline)
{
    auto m = twoFaces();
    m->GetPath();
    // y and z swapped exactly: the front face now faces up, the bottom is seen end-on.
    m->SetTransform3d(XForm3d(1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0));
    EXPECT_TRUE(m->cacheFlags & Shape::OutlineStale);
    const PathShape* outline = m->GetPath();
    EXPECT_EQ(outline->prims.size(), 4);
    EXPECT_NEAR(m->Bounds().h, 1.0f, 1e-5f);
}

TEST(ModelShape, CloneCopiesEveryField)
{
    CutSetting layer;
    auto m = twoFaces();
    m->cutSetting = &layer;
    m->cutOrder = 3;
    m->powerScale = 0.5f;
    m->stateFlags |= Shape::Locked;
    m->asWireframe = false;
    m->ppmm = 8.0f;
    XForm3d t;
    t.scale({2, 2, 2});
    m->transform3d = t;
    m->SetTransform(XForm(Point2(5, 6)));
    std::unique_ptr<Shape> c(m->Clone());
    auto* copy = static_cast<ModelShape*>(c.get());
    EXPECT_EQ(copy->cutSetting, &layer);
    EXPECT_EQ(copy->cutOrder, 3);
    EXPECT_EQ(copy->powerScale, 0.5f);
    EXPECT_TRUE(copy->stateFlags & Shape::Locked);
    EXPECT_EQ(copy->transform, m->transform);
    EXPECT_EQ(copy->transform3d, t);
    EXPECT_EQ(copy->faces.size(), 2);
    EXPECT_FALSE(copy->asWireframe);
    EXPECT_EQ(copy->ppmm, 8.0f);
    EXPECT_EQ(copy->Bounds(), m->Bounds());
}
