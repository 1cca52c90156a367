#include "cutsettings/CutSetting.h"
#include "geometry/CubicBezier.h"
#include "shapes/EllipseShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "shapes/ShapePropertyInfo.h"
#include "shapes/StarShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

template <typename T>
std::unique_ptr<T> sized(float w, float h)
{
    auto s = std::make_unique<T>();
    s->halfSize = {w, h};
    s->invalidate();
    return s;
}

QList<Point2> positions(const PathShape& path)
{
    QList<Point2> out;
    for (const PathVert& v : path.verts)
        out.append(v.pos());
    return out;
}

void expectNear(const Point2& a, const Point2& b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

} // namespace

TEST(RectShape, SharpCornersGiveFourLines)
{
    auto r = sized<RectShape>(5, 2);
    const PathShape* path = r->GetPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(positions(*path), (QList<Point2>{{5, -2}, {-5, -2}, {-5, 2}, {5, 2}}));
    EXPECT_TRUE(const_cast<PathShape*>(path)->IsAllLines());
    EXPECT_EQ(path->prims.size(), 4);
    EXPECT_EQ(path->prims[3], PathPrim(PathPrim::Line, 3, 0));
}

TEST(RectShape, CornerRadiusIsClampedToTheHalfSides)
{
    auto r = sized<RectShape>(5, 2);
    EXPECT_TRUE(r->SetPropertyFloat(5, 8.0f));
    EXPECT_EQ(r->cornerRadius, 2.0f);
    EXPECT_TRUE(r->SetPropertyFloat(5, -8.0f));
    EXPECT_EQ(r->cornerRadius, -2.0f);

    EXPECT_TRUE(r->SetPropertyFloat(5, 8.0f));
    const PathShape* path = r->GetPath();
    ASSERT_EQ(path->verts.size(), 8);
    int curves = 0;
    for (int i = 0; i < 8; ++i) {
        const PathPrim& p = path->prims[i];
        EXPECT_EQ(p.isBezier(), i % 2 == 1);
        if (!p.isBezier())
            continue;
        ++curves;
        // A quarter circle of radius 2 about the point 2 inside its corner.
        const Point2 corners[4] = {{5, -2}, {-5, -2}, {-5, 2}, {5, 2}};
        const Point2 c = corners[((i + 1) / 2) % 4];
        const Point2 centre(c.x - std::copysign(2.0f, c.x), c.y - std::copysign(2.0f, c.y));
        const Point2 mid = bezierPoint(path->verts[p.p0].pos(), path->verts[p.p0].c0(), path->verts[p.p1].c1(),
                                       path->verts[p.p1].pos(), 0.5f);
        EXPECT_NEAR((mid - centre).length(), 2.0f, 2e-3f);
    }
    EXPECT_EQ(curves, 4);
}

TEST(RectShape, StoredRadiusLargerThanSidesStillFits)
{
    auto r = sized<RectShape>(5, 2);
    r->cornerRadius = 30.0f; // as a file or a later resize may leave it
    r->invalidateProperty();
    const PathShape* path = r->GetPath();
    expectNear(path->verts[0].pos(), {3, -2});
    expectNear(path->verts[2].pos(), {-5, 0});
}

TEST(RectShape, NegativeRadiusMakesConcaveCornersWithoutSmoothVertices)
{
    auto r = sized<RectShape>(5, 5);
    r->SetPropertyFloat(5, -1.0f);
    const PathShape* path = r->GetPath();
    for (const PathVert& v : path->verts)
        EXPECT_EQ(v.sm, 0);
    // The corner curve from (-4, -5) to (-5, -4) bows towards the inside.
    const PathPrim& p = path->prims[1];
    const Point2 mid = bezierPoint(path->verts[p.p0].pos(), path->verts[p.p0].c0(), path->verts[p.p1].c1(),
                                   path->verts[p.p1].pos(), 0.5f);
    EXPECT_NEAR((mid - Point2(-5, -5)).length(), 1.0f, 2e-3f);
}

TEST(EllipseShape, DegenerateRadii)
{
    auto dot = sized<EllipseShape>(0, 0);
    for (const PathVert& v : dot->GetPath()->verts) {
        EXPECT_EQ(v.pos(), Point2(0, 0));
        EXPECT_EQ(v.c0(), Point2(0, 0));
    }
    auto line = sized<EllipseShape>(0, 3);
    for (const PathVert& v : line->GetPath()->verts) {
        EXPECT_EQ(v.vx, 0.0f);
        EXPECT_EQ(v.c0x, 0.0f);
    }
    EXPECT_EQ(line->GetPath()->verts[1].pos(), Point2(0, -3));
}

TEST(EllipseShape, IsCircleFollowsTheOwnTransform)
{
    auto c = sized<EllipseShape>(4, 4);
    XForm rotated;
    rotated.rotate(0.5f);
    rotated.scale(3.0f);
    c->SetTransform(rotated);
    EXPECT_TRUE(c->IsCircle());
    c->SetTransform(XForm(1, 0, 0, -1, 0, 0));
    EXPECT_FALSE(c->IsCircle());
}

TEST(EllipseShape, TightBoundsFollowTheCurve)
{
    auto e = sized<EllipseShape>(10, 4);
    XForm r;
    r.rotate(float(M_PI / 4));
    e->SetTransform(r);
    const Rect2 b = e->Bounds();
    const float half = std::sqrt((100.0f + 16.0f) / 2.0f);
    EXPECT_NEAR(b.w / 2, half, 0.01f);
    EXPECT_GT(e->ControlBounds().w, b.w);
}

// An ellipse measured again and again, between edits, grows every
// accumulator exactly as a new ellipse of the same numbers does: what it keeps
// of an earlier measure must not stand for a moved or resized outline.
TEST(EllipseShape, OutputBoundsAfterEditsMatchAFreshShape)
{
    CutSetting layer;
    struct Edit {
        const char* what;
        XForm transform;
        Point2 half;
        XForm extra;
    };
    XForm turned(Point2(3, -2));
    turned.rotate(0.3f);
    const Edit edits[] = {
        {"as made", XForm(), {10, 4}, XForm()},
        {"the same again", XForm(), {10, 4}, XForm()},
        {"moved past the edge", XForm(Point2(45, 0)), {10, 4}, XForm()},
        {"turned", turned, {10, 4}, XForm()},
        {"grown in place", turned, {60, 4}, XForm()},
        {"under a flip", turned, {60, 4}, XForm(1, 0, 0, -1, 0, 20)},
        {"back inside", XForm(Point2(1, 1)), {10, 4}, XForm()},
    };
    const Rect2 accumulators[] = {Rect2(-50, -50, 100, 100), Rect2(-8, -1, 30, 3), Rect2(40, 40, 1, 1)};
    auto measured = [&layer](EllipseShape& e, const Edit& edit) {
        e.cutSetting = &layer;
        e.SetTransform(edit.transform);
        e.halfSize = edit.half; // no invalidation: the output bounds must not lean on it
        return &e;
    };
    EllipseShape kept;
    for (const Edit& edit : edits) {
        for (const Rect2& start : accumulators) {
            for (bool wasStarted : {true, false}) {
                SCOPED_TRACE(edit.what);
                EllipseShape fresh;
                Rect2 expected = start;
                bool expectedStarted = wasStarted;
                measured(fresh, edit)->AddOutputBounds(edit.extra, expected, expectedStarted, false, false);
                Rect2 got = start;
                bool started = wasStarted;
                measured(kept, edit)->AddOutputBounds(edit.extra, got, started, false, false);
                EXPECT_TRUE(started);
                EXPECT_EQ(got, expected) << start.x << " " << start.y << " " << wasStarted;
            }
        }
    }
}

TEST(StarShape, VerticesAlternateTipsAndInnerPoints)
{
    auto s = sized<StarShape>(10, 10);
    const PathShape* path = s->GetPath();
    ASSERT_EQ(path->verts.size(), 10);
    expectNear(path->verts[0].pos(), {0, -10});
    const float a = float(M_PI / 5);
    expectNear(path->verts[1].pos(), {std::sin(a) * 4, -std::cos(a) * 4});
    EXPECT_TRUE(const_cast<PathShape*>(path)->IsAllLines());
}

TEST(StarShape, DualStarSecondaryTips)
{
    auto s = sized<DualStarShape>(10, 10);
    const PathShape* path = s->GetPath();
    ASSERT_EQ(path->verts.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const float r = path->verts[i].pos().length();
        const float expected = i % 2 ? 4.0f : (i % 4 == 0 ? 10.0f : 7.0f);
        EXPECT_NEAR(r, expected, 1e-4f) << i;
    }
}

TEST(StarShape, BulgeCurvesTheEdges)
{
    auto s = sized<StarShape>(10, 10);
    s->SetPropertyFloat(6, 0.5f);
    const PathShape* path = s->GetPath();
    ASSERT_EQ(path->prims.size(), 10);
    EXPECT_TRUE(path->prims[0].isBezier());
    // A tip's handles lie across the radius through it.
    const PathVert& tip = path->verts[0];
    EXPECT_NEAR(tip.c0y, -10.0f, 1e-5f);
    EXPECT_NEAR(tip.c1x, -tip.c0x, 1e-5f);
}

TEST(StarShape, SnappingOffersEveryVertexAndEdgeMidpoint)
{
    auto s = sized<StarShape>(10, 10);
    QList<SnapPoint> snaps;
    s->FindSnap({0, 0}, 100.0f, snaps, SnapPoint::NoCentre);
    int vertices = 0;
    int mids = 0;
    for (const SnapPoint& p : snaps) {
        vertices += p.kind == SnapPoint::Vertex;
        mids += p.kind == SnapPoint::Midpoint;
    }
    EXPECT_EQ(vertices, 10);
    EXPECT_EQ(mids, 10);
}

TEST(PolygonShape, CornersOnTheEllipseAndRowsAsStored)
{
    auto p = sized<PolygonShape>(10, 10);
    const PathShape* path = p->GetPath();
    ASSERT_EQ(path->verts.size(), 6);
    expectNear(path->verts[0].pos(), {5, std::sqrt(75.0f)});
    float height = 0;
    EXPECT_TRUE(p->GetPropertyFloat(4, height));
    EXPECT_EQ(height, 20.0f);
    EXPECT_LT(p->Bounds().h, 20.0f); // corners do not reach the half height
    EXPECT_TRUE(p->SetPropertyInt(5, 99));
    EXPECT_EQ(p->sides, 99);
    float f = 0;
    EXPECT_FALSE(p->GetPropertyFloat(5, f)); // an Int row
    p->SetPropertyInt(5, 0);
    EXPECT_TRUE(p->GetPath()->verts.isEmpty());
}

TEST(ParametricShape, PropertyRowsOfTheKinds)
{
    RectShape rect;
    ShapePropertyInfo info;
    ASSERT_TRUE(rect.PropertyInfo(5, info));
    EXPECT_EQ(info.name, "Corner Radius");
    EXPECT_EQ(info.kind, PropertyLength);
    EXPECT_LT(info.minimum.toFloat(), -1e38f);
    EXPECT_FALSE(rect.PropertyInfo(6, info));
    DualStarShape dual;
    ASSERT_TRUE(dual.PropertyInfo(8, info));
    EXPECT_EQ(info.name, "Ratio2");
    EXPECT_EQ(info.maximum.toFloat(), 1.0f);
    EXPECT_EQ(dual.PropertyCount(), 9);
    StarShape star;
    EXPECT_FALSE(star.PropertyInfo(8, info));
    EXPECT_FALSE(star.SetPropertyFloat(8, 0.5f));
}

TEST(ParametricShape, PropertyChangeRebuildsTheOutline)
{
    auto r = sized<RectShape>(5, 5);
    r->GetPath();
    r->SetPropertyFloat(3, 30.0f);
    EXPECT_EQ(r->halfSize.x, 15.0f);
    EXPECT_EQ(r->GetPath()->verts[0].pos(), Point2(15, -5));
    EXPECT_EQ(r->Bounds().w, 30.0f);
}

TEST(ParametricShape, CloneCopiesTheNumbers)
{
    auto s = sized<DualStarShape>(3, 4);
    s->ratio2 = 0.2f;
    s->points = 7;
    s->stateFlags |= Shape::Selected;
    std::unique_ptr<Shape> c(s->Clone());
    auto* copy = dynamic_cast<DualStarShape*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ratio2, 0.2f);
    EXPECT_EQ(copy->points, 7);
    EXPECT_EQ(copy->halfSize, Point2(3, 4));
    EXPECT_FALSE(copy->stateFlags & Shape::Selected);
    EXPECT_EQ(copy->GetPath()->verts.size(), 28);
}

TEST(ParametricShape, AbsorbScale)
{
    struct Case {
        const char* name;
        float sx, sy, degrees;
        bool absorbed;
    };
    const Case cases[] = {
        {"uniform, 30 degrees", 2, 2, 30, true},
        {"non-uniform, 30 degrees", 2, 3, 30, false},
        {"non-uniform, 90 degrees", 2, 3, 90, true},
        {"non-uniform, unrotated", 2, 3, 0, true},
        {"degenerate", 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectShape rect;
        rect.halfSize = {5, 2};
        XForm t;
        t.scale(c.sx, c.sy);
        t.rotate(c.degrees * float(M_PI) / 180.0f);
        t.translate({7, 1});
        const XForm before = t;
        ASSERT_EQ(rect.AbsorbScale(t), c.absorbed);
        if (!c.absorbed) {
            EXPECT_EQ(t, before);
            EXPECT_EQ(rect.halfSize, Point2(5, 2));
            continue;
        }
        // Same corners in world, and no scale left in the transform.
        for (const Point2& corner : {Point2(5, 2), Point2(-5, 2), Point2(5, -2)}) {
            const Point2 scaled(corner.x * rect.halfSize.x / 5, corner.y * rect.halfSize.y / 2);
            expectNear(t.map(scaled), before.map(corner), 1e-3f);
        }
        float angle, shear;
        Point2 tr, scale;
        t.decompose(angle, tr, scale, shear);
        EXPECT_NEAR(scale.x, 1.0f, 1e-5f);
        EXPECT_NEAR(scale.y, 1.0f, 1e-5f);
    }
}
