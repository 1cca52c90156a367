#include "cutsettings/CutSetting.h"
#include "shapes/GeometryPool.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathRestructure.h"

#include "CoreGui/shapes/path/PathGeometryFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using namespace pathfixtures;

namespace {

std::unique_ptr<PathShape> pathOf(const PathGeometry& g, const XForm& xf = XForm())
{
    auto p = std::make_unique<PathShape>();
    p->setGeometry(g, true);
    p->SetTransform(xf);
    return p;
}

} // namespace

TEST(PathShapeEditing, BakeTransformModes)
{
    auto moved = pathOf(square(0, 0, 10), XForm(Point2(5, 5)));
    moved->BakeTransform(1);
    EXPECT_EQ(moved->transform, XForm(Point2(5, 5))) << "a pure translation stays";
    EXPECT_EQ(moved->verts[2].pos(), Point2(10, 10));

    XForm turn;
    turn.rotate(std::numbers::pi_v<float> / 2);
    auto rotated = pathOf(square(0, 0, 10), turn);
    const Rect2 before = rotated->Bounds();
    rotated->BakeTransform(1);
    EXPECT_TRUE(rotated->transform.isIdentity());
    EXPECT_NEAR(rotated->verts[1].vy, turn.map({10, 0}).y, 1e-5);
    EXPECT_EQ(rotated->Bounds(), before) << "the outline stays where it was";
}

TEST(PathShapeEditing, RemoveVertexInvalidatesAndRestoreUndoes)
{
    auto path = pathOf(polyline({{0, 0}, {5, 0}, {10, 0}}));
    path->StartV = 2;
    EXPECT_FALSE(path->IsClosed());
    path->Bounds();
    int in = 0, out = 0;
    PathVert removed;
    QList<PathPrim> saved;
    ASSERT_TRUE(path->RemoveVertex(1, in, out, removed, saved));
    EXPECT_TRUE(path->cacheFlags & Shape::BoundsStale);
    EXPECT_EQ(path->Bounds(), Rect2(0, 0, 10, 0));
    path->RestoreVertex(1, in, out, removed, saved, 2);
    EXPECT_EQ(path->prims.size(), 2);
    EXPECT_EQ(path->StartV, 2);
    EXPECT_EQ(path->verts[1].pos(), Point2(5, 0));
}

TEST(PathShapeEditing, CloseOpenEndsMakesThePathClosed)
{
    auto path = pathOf(polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0.0001f}}));
    EXPECT_FALSE(path->IsClosed());
    ASSERT_TRUE(path->CloseOpenEnds(0.001f, false));
    EXPECT_TRUE(path->IsClosed());
}

TEST(PathShapeEditing, SplitSubpathsAndSubpathVectorKeepTheBaseFields)
{
    PathGeometry two = square(0, 0, 10);
    pathops::appendPath(two, square(20, 0, 5));
    auto path = pathOf(two, XForm(Point2(1, 2)));
    path->cutOrder = 7;
    path->powerScale = 0.5f;
    const auto pieces = path->SubpathVector();
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& p : pieces) {
        EXPECT_EQ(p->cutOrder, 7);
        EXPECT_EQ(p->powerScale, 0.5f);
        EXPECT_EQ(p->transform, XForm(Point2(1, 2)));
        EXPECT_TRUE(p->IsClosed());
    }
    EXPECT_TRUE(pathOf(square(0, 0, 1))->SubpathVector().empty());
}

TEST(PathShapeEditing, SplitSubpathsResnapsManualTabsOntoEachPiece)
{
    CutSetting layer;
    layer.tabs.tabSize = 1.0f; // tabs further than 4 mm from a piece's outline are dropped
    PathGeometry two = square(0, 0, 10);
    pathops::appendPath(two, square(20, 0, 5));
    auto path = pathOf(two);
    path->cutSetting = &layer;
    path->SetTabs({{5, 0.5f}, {22, 5}}, true);

    QList<Shape*> pieces;
    path->SplitSubpaths(pieces);
    ASSERT_EQ(pieces.size(), 2);
    std::unique_ptr<Shape> first(pieces[0]), second(pieces[1]);
    EXPECT_EQ(first->tabsA, (QList<Point2>{{5, 0}})) << "snapped onto the bottom edge; the far tab dropped";
    EXPECT_EQ(second->tabsA, (QList<Point2>{{22, 5}}));
}

TEST(PathShapeEditing, JoinOpenPathsMakesANewClosedPath)
{
    auto a = pathOf(polyline({{0, 0}, {10, 0}, {10, 10}}), XForm(Point2(3, 0)));
    auto b = pathOf(polyline({{13, 10}, {3, 10}, {3, 0}}));
    std::unique_ptr<PathShape> joined(a->JoinOpenPaths(b.get(), 0.005f, 0.0025f));
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->IsClosed());
    EXPECT_TRUE(joined->transform.isIdentity());
    EXPECT_EQ(joined->Bounds(), Rect2(3, 0, 10, 10));
    EXPECT_EQ(a->prims.size(), 2) << "the inputs stay";

    auto far = pathOf(polyline({{50, 50}, {60, 50}}));
    EXPECT_EQ(a->JoinOpenPaths(far.get(), 0.005f, 0.0025f), nullptr);
    EXPECT_EQ(a->JoinOpenPaths(a.get(), 0.005f, 0.0025f), nullptr);
}

TEST(PathShapeEditing, MatchesPathAndNearestStartUseTheWorldTransform)
{
    auto a = pathOf(square(0, 0, 10), XForm(Point2(5, 0)));
    auto b = pathOf(square(5, 0, 10));
    b->Reverse();
    EXPECT_TRUE(a->MatchesPath(*b, 0.0125f));
    EXPECT_EQ(a->NearestPrimStart({15, 10}), 2);
}

TEST(PathShapeEditing, SplitByShapeHandsOutThePathOrNewPieces)
{
    const RectCutter cutter(0, 0, 10, 10);
    auto whole = pathOf(square(2, 2, 3));
    PathShape* in = nullptr;
    PathShape* out = nullptr;
    EXPECT_FALSE(whole->SplitByShape(cutter, &in, &out));
    EXPECT_EQ(in, whole.get());
    EXPECT_EQ(out, nullptr);

    auto line = pathOf(polyline({{-5, 0}, {15, 0}}), XForm(Point2(0, 5)));
    line->cutOrder = 3;
    ASSERT_TRUE(line->SplitByShape(cutter, &in, &out));
    std::unique_ptr<PathShape> inside(in), outside(out);
    ASSERT_TRUE(inside && outside);
    EXPECT_EQ(inside->cutOrder, 3);
    EXPECT_EQ(inside->Bounds(), Rect2(0, 5, 10, 0));
    EXPECT_EQ(outside->prims.size(), 2);
}

TEST(PathShapeEditing, SplitByShapeUsesTheCutterShapesWorldOutline)
{
    // A 10 x 10 rectangle centred on (20, 0), turned by 45 degrees: its
    // corners lie on the x axis at 20 -/+ 7.07.
    RectShape cutter;
    cutter.SetSize({5, 5});
    XForm placement;
    placement.setRotation(std::numbers::pi_v<float> / 4);
    placement.setTranslation({20, 0});
    cutter.SetTransform(placement);

    auto line = pathOf(polyline({{0, 0}, {40, 0}}));
    PathShape* in = nullptr;
    PathShape* out = nullptr;
    ASSERT_TRUE(line->SplitByShape(cutter, &in, &out));
    std::unique_ptr<PathShape> inside(in), outside(out);
    ASSERT_TRUE(inside && outside);
    const float half = 5.0f * std::numbers::sqrt2_v<float>;
    EXPECT_NEAR(inside->Bounds().x, 20 - half, 1e-3);
    EXPECT_NEAR(inside->Bounds().w, 2 * half, 1e-3);
    EXPECT_EQ(outside->prims.size(), 2);

    // Away from the cutter the path itself is the outside result.
    auto far = pathOf(polyline({{0, 30}, {40, 30}}));
    EXPECT_FALSE(far->SplitByShape(cutter, &in, &out));
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, far.get());
}

TEST(PathShapeEditing, EditsKeepPoolLinksAndRebuildsReleaseThem)
{
    GeometryPool primPool, vertPool;
    auto path = pathOf(polyline({{0, 0}, {5, 0}, {5, 5}, {9, 9}}));
    path->prims.edit().removeLast(); // vertex 3 unused: compaction drops it
    path->registerGeometry(primPool, vertPool);
    path->Reverse();
    EXPECT_TRUE(path->verts.pool == &vertPool) << "an edit keeps the link";

    auto other = pathOf(polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    other->registerGeometry(primPool, vertPool);
    const QByteArray key = other->verts.contentKey();
    ASSERT_TRUE(vertPool.contains(key));
    other->CompactVertices();
    EXPECT_FALSE(other->verts.pool) << "rebuilt lists carry no link";
    EXPECT_FALSE(vertPool.contains(key)) << "the pool forgets a list only it held";
}

// Starting a path elsewhere or cutting it the other way round moves no point:
// the bounds read before stand, unless an edit since made them stale. A curve
// turned round has its bounds worked out again.
TEST(PathShapeEditing, StartingElsewhereOrTurningRoundKeepsTrueBounds)
{
    auto moved = pathOf(square(0, 0, 10), XForm(Point2(3, 4)));
    const Rect2 read = moved->Bounds();
    moved->RotatePrims(2);
    moved->Reverse();
    moved->invalidateOrder();
    EXPECT_FALSE(moved->cacheFlags & Shape::BoundsStale) << "the bounds read before stand";
    EXPECT_EQ(moved->Bounds(), read);
    EXPECT_EQ(moved->Bounds(), pathOf(moved->geometry(), moved->transform)->Bounds());

    auto edited = pathOf(square(0, 0, 10));
    (void)edited->Bounds();
    edited->setGeometry(square(20, 0, 5), false);
    edited->RotatePrims(1);
    edited->Reverse();
    edited->invalidateOrder();
    EXPECT_EQ(edited->Bounds(), Rect2(20, 0, 5, 5)) << "an edit before the reorder still counts";

    PathGeometry arc;
    arc.verts = {PathVert({0, 0}, {5, 10}, {0, 0}), PathVert({10, 0}, {10, 0}, {5, 10})};
    arc.prims = {PathPrim(PathPrim::Bezier, 0, 1)};
    auto curved = pathOf(arc);
    (void)curved->Bounds();
    curved->Reverse();
    EXPECT_TRUE(curved->cacheFlags & Shape::BoundsStale);
    EXPECT_EQ(curved->Bounds(), pathOf(curved->geometry())->Bounds());
    EXPECT_GT(curved->Bounds().h, 5.0f) << "the curve's bulge is in its bounds";
}
