#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GeometryPool.h"
#include "geometry/OutputTolerance.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

using pathfix::bezierCircle;
using pathfix::polyline;
using pathfix::regularPolygon;
using pathfix::square;

namespace {

std::unique_ptr<PathShape> fromLists(const QList<PathVert>& verts, const QList<PathPrim>& prims)
{
    auto path = std::make_unique<PathShape>();
    path->verts.edit() = verts;
    path->prims.edit() = prims;
    return path;
}

PathPrim line(int a, int b)
{
    return {PathPrim::Line, a, b};
}

PathPrim curve(int a, int b)
{
    return {PathPrim::Bezier, a, b};
}

PathVert at(float x, float y)
{
    return PathVert(Point2(x, y));
}

} // namespace

TEST(PathShape, Closure)
{
    const PathVert a = at(0, 0), b = at(10, 0), c = at(0, 10);
    PathVert aControl = a;
    aControl.c0x = 5; // same position as a, other control point
    struct Case {
        const char* name;
        QList<PathVert> verts;
        QList<PathPrim> prims;
        bool closed;
        bool loop;
    };
    const Case cases[] = {
        {"empty", {}, {}, false, false},
        {"one line to itself", {a}, {line(0, 0)}, false, false},
        {"one curve on one position", {a, a}, {curve(0, 1)}, true, true},
        {"open triangle", {a, b, c}, {line(0, 1), line(1, 2)}, false, false},
        {"two index-closed triangles", {a, b, c, at(20, 0), at(30, 0), at(20, 10)},
         {line(0, 1), line(1, 2), line(2, 0), line(3, 4), line(4, 5), line(5, 3)}, true, true},
        {"first triangle with a gap", {a, b, c, at(20, 0), at(30, 0), at(20, 10)},
         {line(0, 1), line(1, 2), line(3, 4), line(4, 5), line(5, 3)}, false, false},
        {"square ending on an equal record", {a, b, at(10, 10), c, a},
         {line(0, 1), line(1, 2), line(2, 3), line(3, 4)}, false, true},
        {"last chain ends on a record with other controls", {a, b, c, aControl},
         {line(0, 1), line(1, 2), line(2, 3)}, false, true},
        {"such a chain followed by another", {a, b, c, aControl, at(20, 0), at(30, 0)},
         {line(0, 1), line(1, 2), line(2, 3), line(4, 5), line(5, 4)}, false, false},
    };
    for (const Case& t : cases) {
        auto path = fromLists(t.verts, t.prims);
        EXPECT_EQ(path->IsClosedLoop(), t.loop) << t.name;
        EXPECT_EQ(path->IsClosed(), t.closed) << t.name;
        EXPECT_EQ(path->IsFillable(), t.closed) << t.name;
        // Cached, and recomputed after an invalidation.
        EXPECT_FALSE(path->cacheFlags & Shape::ClosedStale) << t.name;
        path->invalidate();
        EXPECT_EQ(path->IsClosed(), t.closed) << t.name;
        EXPECT_EQ(path->IsClosedLoop(), t.loop) << t.name;
    }
    EXPECT_TRUE(PathShape().IsAllLines());
}

TEST(PathShape, CloneSharesListsUntilWritten)
{
    CutSetting layer;
    auto src = polyline(square(0, 0, 10), true);
    src->cutSetting = &layer;
    src->stateFlags |= Shape::Selected;
    src->StartV = 2;
    src->Direction = -1;
    src->outputFlags = 0x0F;
    src->scanAngle = 45;
    src->treeIndex = 3;
    src->tabPieceMark = true;
    GeometryPool primPool, vertPool;
    src->registerGeometry(primPool, vertPool);

    struct Observer : CloneObserver {
        Shape* copy = nullptr;
        const Shape* source = nullptr;
        void cloned(Shape* c, const Shape* s) override { copy = c, source = s; }
    } observer;
    std::unique_ptr<PathShape> clone(static_cast<PathShape*>(src->Clone(&observer)));
    EXPECT_EQ(observer.copy, clone.get());
    EXPECT_EQ(observer.source, src.get());
    EXPECT_TRUE(clone->verts.sharesItemsWith(src->verts));
    EXPECT_TRUE(clone->prims.sharesItemsWith(src->prims));
    EXPECT_EQ(clone->verts.pool, &vertPool);
    EXPECT_FALSE(clone->stateFlags & Shape::Selected);
    EXPECT_EQ(clone->StartV, 2);
    EXPECT_EQ(clone->Direction, -1);
    EXPECT_EQ(clone->outputFlags, PathShape::ScanOutput | PathShape::DepthParity | PathShape::ReverseSide);
    EXPECT_EQ(clone->scanAngle, 45.0f);
    EXPECT_EQ(clone->treeIndex, 3);
    EXPECT_FALSE(clone->tabPieceMark);
    EXPECT_TRUE(clone->cacheFlags & Shape::ClosedStale);
    EXPECT_EQ(clone->cutSetting, &layer);

    clone->verts.edit()[0].vx = -5;
    clone->invalidate();
    EXPECT_FALSE(clone->verts.sharesItemsWith(src->verts));
    EXPECT_EQ(src->verts[0].vx, 0.0f);
    EXPECT_EQ(src->Bounds(), Rect2(0, 0, 10, 10));
    EXPECT_EQ(clone->Bounds(), Rect2(-5, 0, 15, 10));
}

TEST(PathShape, EqualPathsAreStoredOnceAndReleasedWithTheLast)
{
    GeometryPool primPool, vertPool;
    auto first = polyline(square(0, 0, 10), true);
    auto second = polyline(square(0, 0, 10), true);
    auto other = polyline(square(0, 0, 11), true);
    for (PathShape* p : {first.get(), second.get(), other.get()})
        p->registerGeometry(primPool, vertPool);
    EXPECT_TRUE(first->verts.sharesItemsWith(second->verts));
    EXPECT_TRUE(first->prims.sharesItemsWith(other->prims)); // same closed ring of four lines
    EXPECT_EQ(vertPool.entryCount(), 2);
    EXPECT_EQ(primPool.entryCount(), 1);

    const QByteArray key = first->verts.contentKey();
    first.reset();
    EXPECT_TRUE(vertPool.contains(key)); // the second path still uses it
    second.reset();
    EXPECT_FALSE(vertPool.contains(key));
    EXPECT_EQ(primPool.entryCount(), 1);
    other.reset();
    EXPECT_EQ(primPool.entryCount(), 0);
    EXPECT_EQ(vertPool.entryCount(), 0);
}

TEST(PathShape, TightAndControlBounds)
{
    // A curve from (0,0) to (10,0) whose controls lie at height 30.
    auto path = fromLists({PathVert({0, 0}, {0, 30}, {1, 0}), PathVert({10, 0}, {1, 0}, {10, 30})},
                          {curve(0, 1)});
    const Rect2 tight = path->Bounds();
    const Rect2 control = path->ControlBounds();
    EXPECT_EQ(control, Rect2(0, 0, 10, 30));
    // The curve's top is at 3/4 of the control height.
    EXPECT_NEAR(tight.h, 22.5f, outputTolerance());
    EXPECT_LE(tight.h, 22.5f + 1e-4f);
    EXPECT_FLOAT_EQ(tight.w, 10.0f);

    // Under a world transform.
    path->SetTransform(XForm(2.0f));
    EXPECT_EQ(path->ControlBounds(), Rect2(0, 0, 20, 60));

    // Empty: the zero-size rectangle at the origin whatever the transform.
    PathShape empty;
    empty.SetTransform(XForm(Point2(5, 5)));
    EXPECT_EQ(empty.Bounds(), Rect2());
    EXPECT_EQ(empty.ControlBounds(), Rect2());
}

TEST(PathShape, OutputBoundsFollowLayerFlags)
{
    CutSetting layer;
    auto path = polyline(square(0, 0, 10), true);
    path->cutSetting = &layer;
    Rect2 acc(100, 100, 1, 1);
    bool started = false;
    path->AddOutputBounds(XForm(Point2(1, 0)), acc, started, false, false);
    EXPECT_TRUE(started);
    EXPECT_EQ(acc, Rect2(1, 0, 10, 10)); // the first contribution replaces the accumulator

    layer.frame = false;
    Rect2 none(7, 7, 0, 0);
    started = false;
    path->AddOutputBounds(XForm(), none, started, false, false);
    EXPECT_FALSE(started);
    path->AddOutputBounds(XForm(), none, started, false, true); // frame flag ignored
    EXPECT_TRUE(started);
    layer.doOutput = false;
    started = false;
    path->AddOutputBounds(XForm(), none, started, false, true);
    EXPECT_FALSE(started);
}

TEST(PathShape, PainterPathAndBezierAccess)
{
    auto two = polyline(square(0, 0, 1), true);
    const auto second = polyline(square(5, 5, 1), true);
    for (const PathVert& v : second->verts)
        two->verts.append(v);
    for (const PathPrim& p : second->prims)
        two->prims.append(line(p.p0 + 4, p.p1 + 4));
    const QPainterPath pp = two->ToPainterPath();
    EXPECT_EQ(pp.elementCount(), 10); // two moves and eight lines
    EXPECT_TRUE(pp.elementAt(5).isMoveTo());

    auto c = bezierCircle({0, 0}, 1);
    CubicBezier b;
    ASSERT_TRUE(c->GetBezier(0, b));
    EXPECT_EQ(b.p0, Point2(1, 0));
    EXPECT_EQ(b.p1, Point2(0, 1));
    EXPECT_FALSE(two->GetBezier(0, b));
    EXPECT_FALSE(c->IsAllLines());

    c->ClearGeometry();
    EXPECT_TRUE(c->verts.isEmpty());
    EXPECT_EQ(c->prims.useCount(), 0);
}
