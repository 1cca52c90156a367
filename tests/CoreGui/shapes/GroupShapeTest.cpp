#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using groupfix::square;

namespace {

QList<Point2> childCentres(const GroupShape& g)
{
    QList<Point2> out;
    for (MinNode* n = g.children.head; n; n = n->next) {
        const Rect2 b = static_cast<Shape*>(n)->Bounds();
        out.append({b.x + b.w / 2, b.y + b.h / 2});
    }
    return out;
}

// Two 10 x 10 squares at x 0 and x 20.
std::unique_ptr<GroupShape> twoSquares()
{
    auto g = std::make_unique<GroupShape>();
    g->AddChild(square(0, 0, 10), true);
    g->AddChild(square(20, 0, 10), true);
    return g;
}

} // namespace

TEST(GroupShape, BoundsFollowChildrenAndPlacement)
{
    auto g = twoSquares();
    EXPECT_EQ(g->Bounds(), Rect2(0, 0, 30, 10));
    EXPECT_EQ(g->ControlBounds(), Rect2(0, 0, 30, 10));

    Shape* first = static_cast<Shape*>(g->children.head);
    g->SetTransform(XForm(Point2(5, 1)));
    EXPECT_TRUE(first->cacheFlags & Shape::BoundsStale);
    EXPECT_TRUE(first->cacheFlags & Shape::OutlineStale);
    EXPECT_EQ(g->Bounds(), Rect2(5, 1, 30, 10));
    EXPECT_EQ(first->bounds, Rect2(5, 1, 10, 10));

    EXPECT_EQ(GroupShape().Bounds(), Rect2());
}

TEST(GroupShape, HitRectAndSnapVisitOnlyChildrenInReach)
{
    auto g = twoSquares();
    Shape* hit = nullptr;
    EXPECT_FALSE(g->HitTest(Point2(15, 5), 0.5f, &hit, false)); // the gap between the squares
    EXPECT_EQ(hit, nullptr);
    EXPECT_TRUE(g->HitTest(Point2(20.2f, 5), 0.5f, &hit, false));
    EXPECT_EQ(hit, static_cast<Shape*>(g->children.tail)); // the leaf, not the group
    EXPECT_FALSE(g->IntersectsRect(Rect2(12, 2, 5, 5), false));
    EXPECT_TRUE(g->IntersectsRect(Rect2(8, 2, 5, 5), false));

    QList<SnapPoint> snaps;
    g->FindSnap(Point2(20, 0), 1.0f, snaps, 0);
    ASSERT_FALSE(snaps.isEmpty());
    bool vertex = false;
    for (const SnapPoint& s : snaps)
        vertex |= s.kind == SnapPoint::Vertex && s.x == 20 && s.y == 0;
    EXPECT_TRUE(vertex);
    snaps.clear();
    g->FindSnap(Point2(20, 0), 1.0f, snaps, SnapPoint::NotInsideGroups);
    EXPECT_TRUE(snaps.isEmpty());
    g->stateFlags |= Shape::Locked;
    g->FindSnap(Point2(20, 0), 1.0f, snaps, SnapPoint::SkipLocked);
    EXPECT_TRUE(snaps.isEmpty());

    GroupShape empty;
    EXPECT_FALSE(empty.HitTest(Point2(0, 0), 1.0f, &hit, true));
    EXPECT_TRUE(empty.IsClosed());
    EXPECT_TRUE(empty.IsFillable());
    EXPECT_TRUE(empty.IsLayerHidden());
    EXPECT_FALSE(empty.IsLayerOutput());
}

TEST(GroupShape, ClosedWhenAllChildrenAre)
{
    GroupShape g;
    auto* open = pathfix::polyline(pathfix::square(0, 0, 1), false).release();
    g.AddChild(open, true);
    g.AddChild(square(5, 5, 1), true);
    EXPECT_FALSE(g.IsClosed());
    open->prims.append(PathPrim(PathPrim::Line, 3, 0));
    open->invalidate();
    g.invalidate();
    EXPECT_TRUE(g.IsClosed());
    EXPECT_TRUE(g.IsFillable());
}

TEST(GroupShape, LayerFlagsAndTabMarksFollowChildren)
{
    CutSetting shown, hidden, other;
    hidden.hide = true;
    shown.doOutput = true;
    hidden.doOutput = false;
    auto g = twoSquares();
    auto* inner = new GroupShape;
    auto* deep = square(0, 0, 1);
    inner->AddChild(deep, false);
    g->AddChild(inner, false);
    Shape* first = static_cast<Shape*>(g->children.head);
    Shape* second = static_cast<Shape*>(first->next);
    first->cutSetting = &hidden;
    second->cutSetting = &hidden;
    deep->cutSetting = &hidden;
    EXPECT_TRUE(g->IsLayerHidden());
    EXPECT_FALSE(g->IsLayerOutput());
    second->cutSetting = &shown;
    EXPECT_FALSE(g->IsLayerHidden());
    EXPECT_TRUE(g->IsLayerOutput());

    for (Shape* s : {first, second, static_cast<Shape*>(deep)})
        s->stateFlags &= quint8(~Shape::TabsStale);
    g->MarkDirty(); // no layer of its own: nothing
    EXPECT_FALSE(first->stateFlags & Shape::TabsStale);
    g->cutSetting = &hidden;
    inner->cutSetting = &other; // a nested group's own layer does not matter
    g->MarkDirty();
    EXPECT_TRUE(first->stateFlags & Shape::TabsStale);
    EXPECT_TRUE(deep->stateFlags & Shape::TabsStale);
    EXPECT_FALSE(second->stateFlags & Shape::TabsStale);
    g->ClearDirty();
    EXPECT_FALSE(deep->stateFlags & Shape::TabsStale);
}

TEST(GroupShape, TreeWalkers)
{
    GroupShape top;
    auto* p = square(0, 0, 1);
    top.AddChild(p, false);
    auto* g = new GroupShape;
    QList<Shape*> inner;
    for (int i = 0; i < 3; ++i) {
        inner.append(square(float(i), 0, 1));
        g->AddChild(inner.last(), false);
    }
    top.AddChild(g, false);
    EXPECT_EQ(top.TotalShapeCount(), 5);
    EXPECT_EQ(top.FlattenChildren(), (QList<Shape*>{p, inner[0], inner[1], inner[2]}));

    // Three deep.
    auto* g2 = new GroupShape;
    auto* g3 = new GroupShape;
    auto* buried = square(0, 0, 1);
    g3->AddChild(buried, false);
    g2->AddChild(g3, false);
    g->AddChild(g2, false);
    EXPECT_TRUE(top.ContainsDescendant(buried));
    EXPECT_FALSE(top.ContainsDescendant(&top));
    GroupShape other;
    EXPECT_FALSE(other.ContainsDescendant(buried));
    EXPECT_FALSE(g3->ContainsDescendant(p));
}

TEST(GroupShape, RemoveAndDeleteChildren)
{
    const int live = Shape::liveCount();
    {
        auto g = twoSquares();
        auto* nested = new GroupShape;
        nested->AddChild(square(0, 0, 1), false);
        g->AddChild(nested, false);
        Shape* first = static_cast<Shape*>(g->children.head);
        first->cacheFlags = 0;
        g->RemoveChild(first, true);
        std::unique_ptr<Shape> owned(first);
        EXPECT_EQ(first->parent, nullptr);
        EXPECT_EQ(first->cacheFlags & 0xEA, 0xEA);
        EXPECT_EQ(g->children.count, 2u);
        EXPECT_EQ(g->Bounds(), Rect2(0, 0, 30, 10)); // the nested square still reaches 0
        EXPECT_EQ(Shape::liveCount(), live + 5);
    }
    EXPECT_EQ(Shape::liveCount(), live); // nested children went with the group
}

TEST(GroupShape, CloneCopiesTheTree)
{
    auto g = twoSquares();
    g->transform = XForm(Point2(0, 100));
    std::unique_ptr<Shape> copy(g->Clone());
    auto* cg = static_cast<GroupShape*>(copy.get());
    ASSERT_EQ(cg->children.count, 2u);
    EXPECT_EQ(static_cast<Shape*>(cg->children.head)->parent, cg);
    EXPECT_NE(cg->children.head, g->children.head);
    EXPECT_EQ(cg->Bounds(), g->Bounds());
    EXPECT_EQ(cg->Bounds(), Rect2(0, 100, 30, 10));
}

TEST(GroupShape, NearestFirstOrder)
{
    auto build = [] {
        auto g = std::make_unique<GroupShape>();
        for (float x : {45.0f, 5.0f, 25.0f})
            g->AddChild(square(x, 0, 10), false);
        return g;
    };
    auto g = build();
    g->OrderChildrenNearestFirst(-1, -1); // from (5, 0)
    EXPECT_EQ(childCentres(*g), (QList<Point2>{{10, 5}, {30, 5}, {50, 5}}));
    EXPECT_EQ(g->children.count, 3u);
    EXPECT_EQ(static_cast<Shape*>(g->children.tail)->parent, g.get());

    g = build();
    g->OrderChildrenNearestFirst(1, -1); // from (55, 0)
    EXPECT_EQ(childCentres(*g), (QList<Point2>{{50, 5}, {30, 5}, {10, 5}}));

    // Equal distances: the earlier child wins.
    GroupShape tie;
    auto* a = square(0, 10, 10);
    auto* b = square(10, 0, 10);
    auto* c = square(0, 0, 10);
    tie.AddChild(a, false); // centre (5, 15)
    tie.AddChild(b, false); // centre (15, 5)
    tie.AddChild(c, false);
    // From (0, 0): c at distance ~7.07 first, then a and b both 10 away: a first.
    tie.OrderChildrenNearestFirst(-1, -1);
    EXPECT_EQ(tie.children.head, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(tie.children.tail, b);
}

TEST(GroupShape, PathCopiesInWorldCoordinates)
{
    const int live = Shape::liveCount();
    GroupShape outer;
    outer.transform = XForm(Point2(100, 0));
    auto* g = new GroupShape;
    g->AddChild(square(0, 0, 10), false);
    g->AddChild(pathfix::bezierCircle({30, 5}, 5).release(), false);
    outer.AddChild(g, false);
    {
        std::unique_ptr<Shape> copy(makePathCopy(g, 0.01f));
        ASSERT_EQ(copy->GetType(), ShapeKind::Group);
        auto* cg = static_cast<GroupShape*>(copy.get());
        EXPECT_TRUE(cg->countFlags & Shape::OutputCopy);
        EXPECT_EQ(cg->sourceGroup, &outer);
        EXPECT_TRUE(cg->transform.isIdentity());
        ASSERT_EQ(cg->children.count, 2u);
        auto* circle = static_cast<PathShape*>(cg->children.tail);
        EXPECT_TRUE(circle->IsAllLines());
        EXPECT_NEAR(circle->Bounds().x, 125.0f, 0.01f); // the placement is baked in
        EXPECT_EQ(static_cast<Shape*>(cg->children.head)->Bounds(), Rect2(100, 0, 10, 10));
    }
    EXPECT_EQ(g->children.count, 2u); // the source is untouched
    EXPECT_EQ(Shape::liveCount(), live + 4); // outer, g and its two children

    // A virtual array converts to its copies only.
    std::unique_ptr<PathShape> source(square(0, 0, 10));
    ArrayShape array;
    array.params.numCols = 3;
    array.AddSources({source.get()});
    std::unique_ptr<Shape> arrayCopy(makePathCopy(&array, 0.01f, XForm(Point2(0, 1))));
    auto* ag = static_cast<GroupShape*>(arrayCopy.get());
    ASSERT_EQ(ag->children.count, 2u);
    EXPECT_EQ(static_cast<Shape*>(ag->children.tail)->Bounds(), Rect2(30, 1, 10, 10));
    EXPECT_EQ(Shape::liveCount(), live + 4 + 2 + 3); // source, array, the converted group: no copy left behind
    array.DetachSources();
}
