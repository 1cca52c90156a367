#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

using pathfix::bezierCircle;
using pathfix::polyline;
using pathfix::regularPolygon;
using pathfix::square;

namespace {

std::unique_ptr<PathShape> withPrims(const QList<Point2>& points, const QList<PathPrim>& prims)
{
    auto path = polyline(points, false);
    path->prims.edit() = prims;
    return path;
}

QList<int> kinds(const QList<SnapPoint>& snaps)
{
    QList<int> k;
    for (const SnapPoint& s : snaps)
        k.append(s.kind);
    return k;
}

} // namespace

TEST(PathQueries, MultipleSubpaths)
{
    struct Case {
        const char* name;
        std::unique_ptr<PathShape> path;
        bool multiple;
    };
    auto twoSquares = polyline(square(0, 0, 1), true);
    for (Point2 p : square(5, 5, 1))
        twoSquares->verts.append(PathVert(p));
    for (int i = 0; i < 4; ++i)
        twoSquares->prims.append(PathPrim(PathPrim::Line, 4 + i, 4 + (i + 1) % 4));
    // Two chains meeting at equal but separate records.
    auto joined = withPrims({{0, 0}, {1, 0}, {1, 0}, {2, 0}}, {{0, 0, 1}, {0, 2, 3}});
    Case cases[] = {
        {"open chain", polyline({{0, 0}, {1, 0}, {1, 1}}, false), false},
        {"closed square", polyline(square(0, 0, 1), true), false},
        {"two squares", std::move(twoSquares), true},
        {"chains meeting at equal records", std::move(joined), false},
        {"one line", polyline({{0, 0}, {1, 0}}, false), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.path->HasMultipleSubpaths(), c.multiple) << c.name;
}

TEST(PathQueries, SignedAreaAndLength)
{
    auto ccw = polyline(square(0, 0, 3), true);
    EXPECT_FLOAT_EQ(ccw->SignedArea(), 9.0f);
    QList<Point2> cw = square(0, 0, 3);
    std::reverse(cw.begin(), cw.end());
    EXPECT_FLOAT_EQ(polyline(cw, true)->SignedArea(), -9.0f);
    // An open L is closed by the segment back to its start: a right triangle.
    EXPECT_FLOAT_EQ(polyline({{0, 0}, {4, 0}, {4, 2}}, false)->SignedArea(), 4.0f);
    // An explicit transform replaces the world transform.
    EXPECT_FLOAT_EQ(ccw->SignedArea(XForm(2.0f)), 36.0f);
    EXPECT_FLOAT_EQ(polyline({{0, 0}, {1, 0}}, false)->SignedArea(), 0.0f);
    EXPECT_NEAR(bezierCircle({0, 0}, 10)->SignedArea(), M_PI * 100, 1.0);

    EXPECT_DOUBLE_EQ(ccw->PathLength(), 12.0);
    ccw->SetTransform(XForm(0.5f));
    EXPECT_DOUBLE_EQ(ccw->PathLength(), 6.0);
    EXPECT_DOUBLE_EQ(PathShape().PathLength(), 0.0);
    // A straight curve with its controls on the chord at thirds.
    auto straight = std::make_unique<PathShape>();
    straight->verts.append(PathVert({0, 0}, {1, 1}, {0, 0}));
    straight->verts.append(PathVert({3, 3}, {0, 0}, {2, 2}));
    straight->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    EXPECT_NEAR(straight->PathLength(), std::sqrt(18.0), 1e-5);
    EXPECT_NEAR(bezierCircle({0, 0}, 10)->PathLength(), 2 * M_PI * 10, 0.05);
    // A curve whose four points coincide has no length and still ends.
    auto point = std::make_unique<PathShape>();
    point->verts.append(PathVert({2, 2}, {2, 2}, {2, 2}));
    point->prims.append(PathPrim(PathPrim::Bezier, 0, 0));
    EXPECT_DOUBLE_EQ(point->PathLength(), 0.0);
    // A curve that returns to its start (point at 2h on the start) stays finite.
    auto loop = std::make_unique<PathShape>();
    loop->verts.append(PathVert({0, 0}, {10, 10}, {-10, 10}));
    loop->prims.append(PathPrim(PathPrim::Bezier, 0, 0));
    EXPECT_GT(loop->PathLength(), 10.0);
    EXPECT_LT(loop->PathLength(), 40.0);
}

TEST(PathQueries, CircleDetection)
{
    QList<Point2> uneven = regularPolygon(16, {0, 0}, 10);
    uneven[3] *= 1.0011f; // 0.011 further out
    struct Case {
        const char* name;
        std::unique_ptr<PathShape> path;
        bool circle;
    };
    Case cases[] = {
        {"four Bezier quadrants", bezierCircle({3, 4}, 10), true},
        {"regular 16-gon", polyline(regularPolygon(16, {1, 1}, 10), true), true},
        {"regular 14-gon", polyline(regularPolygon(14, {1, 1}, 10), true), false},
        {"uneven radii", polyline(uneven, true), false},
        {"empty", std::make_unique<PathShape>(), true},
        {"square", polyline(square(0, 0, 10), true), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.path->IsCircle(), c.circle) << c.name;

    // Curves followed by lines are no circle.
    auto mixed = bezierCircle({0, 0}, 10);
    mixed->prims.edit()[3].type = PathPrim::Line;
    EXPECT_FALSE(mixed->IsCircle());

    int first = -1, count = 0;
    Point2 centre;
    float radius = 0;
    auto circle = bezierCircle({3, 4}, 10);
    ASSERT_TRUE(circle->FindArcRun(2, first, count, centre, radius));
    EXPECT_EQ(count, 4);
    EXPECT_NEAR(radius, 10.0f, 1e-3);
    EXPECT_FALSE(circle->FindArcRun(4, first, count, centre, radius));
    EXPECT_FALSE(polyline(square(0, 0, 1), true)->FindArcRun(0, first, count, centre, radius));
}

TEST(PathQueries, HitTest)
{
    auto path = polyline({{0, 0}, {10, 0}}, false);
    Shape* hit = nullptr;
    struct Case {
        Point2 pt;
        bool hits;
    };
    const Case cases[] = {
        {{5, 0.99f}, true},
        {{5, 1.0f}, false}, // exactly at the tolerance: a miss
        {{10.5f, 0}, true},
        {{11.5f, 0}, false},
        {{5, -30}, false},  // far outside the bounds
    };
    for (const Case& c : cases) {
        hit = nullptr;
        EXPECT_EQ(path->HitTest(c.pt, 1.0f, &hit, false), c.hits) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(hit, c.hits ? path.get() : nullptr);
    }
    EXPECT_FALSE(PathShape().HitTest({0, 0}, 1.0f, nullptr, true));

    auto circle = bezierCircle({0, 0}, 10);
    EXPECT_TRUE(circle->HitTest({0, 9.8f}, 0.3f, nullptr, false));
    EXPECT_FALSE(circle->HitTest({0, 0}, 0.3f, nullptr, false));

    CutSetting hidden;
    hidden.hide = true;
    path->cutSetting = &hidden;
    EXPECT_FALSE(path->HitTest({5, 0}, 1.0f, nullptr, false));
    EXPECT_TRUE(path->HitTest({5, 0}, 1.0f, nullptr, true));
    EXPECT_FALSE(path->IntersectsRect(Rect2(-1, -1, 20, 2), false));
}

TEST(PathQueries, RectangleIntersection)
{
    auto path = polyline({{0, 0}, {10, 10}}, false);
    path->verts.append(PathVert(Point2(50, 50))); // used by no primitive
    struct Case {
        const char* name;
        Rect2 rect;
        bool touches;
    };
    const Case cases[] = {
        {"around the unused vertex", {49, 49, 2, 2}, true},
        {"crossed by the line", {4, 4, 2, 2}, true},
        {"on an end, edge inclusive", {10, 10, 1, 1}, true},
        {"beside the line", {6, 0, 3, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path->IntersectsRect(c.rect, false), c.touches) << c.name;
    // A curve is flattened: a box on the arc between two vertices, away from the chord.
    auto circle = bezierCircle({0, 0}, 10);
    EXPECT_TRUE(circle->IntersectsRect({6.9f, 6.9f, 0.3f, 0.3f}, false));
    EXPECT_FALSE(circle->IntersectsRect({-1, -1, 2, 2}, false));
}

TEST(PathQueries, SnapCandidates)
{
    auto path = polyline({{0, 0}, {10, 0}}, false);
    QList<SnapPoint> snaps;
    path->FindSnap({5, 1}, 2.0f, snaps, 0);
    EXPECT_EQ(kinds(snaps), (QList<int>{SnapPoint::Centre, SnapPoint::Midpoint, SnapPoint::Nearest}));
    EXPECT_EQ(snaps[0].shape, nullptr);
    EXPECT_EQ(snaps[0].index, -1);
    EXPECT_EQ(snaps[2].shape, path.get());
    EXPECT_EQ(snaps[2].index, 0);
    EXPECT_EQ(Point2(snaps[2].x, snaps[2].y), Point2(5, 0));
    EXPECT_EQ(snaps[2].distance, 1e26f);

    snaps.clear();
    path->FindSnap({5, 1}, 2.0f, snaps, SnapPoint::NoMidpoints);
    EXPECT_EQ(kinds(snaps), (QList<int>{SnapPoint::Centre, SnapPoint::Nearest}));
    snaps.clear();
    path->FindSnap({5, 1}, 2.0f, snaps, SnapPoint::NoMidpoints | SnapPoint::NoNearest);
    EXPECT_EQ(kinds(snaps), (QList<int>{SnapPoint::Centre}));

    snaps.clear();
    path->FindSnap({0.5f, 0.5f}, 1.0f, snaps, SnapPoint::NoCentre);
    EXPECT_EQ(kinds(snaps), (QList<int>{SnapPoint::Vertex, SnapPoint::Nearest}));

    path->stateFlags |= Shape::Locked;
    snaps.clear();
    path->FindSnap({5, 1}, 2.0f, snaps, SnapPoint::SkipLocked);
    EXPECT_TRUE(snaps.isEmpty());
    path->FindSnap({5, 30}, 2.0f, snaps, 0); // outside the control bounds
    EXPECT_TRUE(snaps.isEmpty());

    // A curve offers its midpoint, nearest point and control points.
    auto circle = bezierCircle({0, 0}, 10);
    snaps.clear();
    circle->FindSnap({9.5f, 3.5f}, 2.5f, snaps, SnapPoint::NoCentre | SnapPoint::NoVertices);
    EXPECT_EQ(kinds(snaps), (QList<int>{SnapPoint::Nearest, SnapPoint::OutgoingControl}));
    EXPECT_EQ(snaps[1].index, 0);
}

TEST(PathQueries, CrossingsAndCorners)
{
    auto a = polyline({{0, 0}, {10, 10}}, false);
    auto crossing = polyline({{0, 10}, {10, 0}}, false);
    auto touching = polyline({{10, 10}, {20, 0}}, false); // meets a at its end only
    auto apart = polyline({{20, 20}, {30, 30}}, false);
    EXPECT_TRUE(a->CrossesPath(*crossing));
    EXPECT_FALSE(a->CrossesPath(*touching));
    EXPECT_FALSE(a->CrossesPath(*apart));

    struct Case {
        const char* name;
        std::unique_ptr<PathShape> path;
        bool convex;
    };
    QList<Point2> star;
    const QList<Point2> pentagon = regularPolygon(5, {0, 0}, 10);
    for (int i = 0; i < 5; ++i)
        star.append(pentagon[(i * 2) % 5]);
    Case cases[] = {
        {"square", polyline(square(0, 0, 1), true), true},
        {"square with a straight corner", polyline({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true), true},
        {"concave L", polyline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true), false},
        {"pentagram", polyline(star, true), false},
        {"curves", bezierCircle({0, 0}, 1), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.path->CornerTest(), c.convex) << c.name;
}
