#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

#include <cmath>

using pathfix::polyline;

TEST(ShapeQueries, FlattenedCopyOfARotatedRectangle)
{
    CutSetting layer;
    RectShape r;
    r.cutSetting = &layer;
    r.halfSize = {5, 5};
    r.powerScale = 0.4f;
    r.cutOrder = 7;
    XForm t;
    t.rotate(float(M_PI / 4));
    t.translate({20, 0});
    r.SetTransform(t);
    std::unique_ptr<PathShape> copy(r.ToFlattenedPath(0.05f, XForm::identity));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->prims.size(), 4);
    EXPECT_TRUE(copy->IsAllLines());
    EXPECT_TRUE(copy->transform.isIdentity());
    EXPECT_EQ(copy->powerScale, 1.0f);
    EXPECT_EQ(copy->cutOrder, 7);
    EXPECT_EQ(copy->cutSetting, &layer);
    EXPECT_TRUE(copy->countFlags & Shape::OutputCopy);
    const float d = 5.0f * std::sqrt(2.0f);
    bool foundTop = false;
    for (const PathVert& v : copy->verts) {
        EXPECT_EQ(v.c0x, 0.4f);
        EXPECT_EQ(v.c1x, 0.4f);
        EXPECT_EQ(v.c0y, 0.0f);
        foundTop |= std::fabs(v.vx - 20) < 1e-4f && std::fabs(v.vy - d) < 1e-4f;
    }
    EXPECT_TRUE(foundTop);
}

TEST(ShapeQueries, CurvesAreFlattenedAndTabsMapped)
{
    RectShape r;
    r.halfSize = {5, 5};
    r.cornerRadius = 2.0f;
    r.tabsA = {{0, -5}};
    r.SetTransform(XForm(Point2(100, 0)));
    std::unique_ptr<PathShape> copy(r.ToFlattenedPath(0.01f, XForm(2.0f)));
    EXPECT_GT(copy->prims.size(), 8);
    EXPECT_TRUE(copy->IsAllLines());
    EXPECT_TRUE(copy->IsClosedLoop());
    EXPECT_EQ(copy->tabsA, (QList<Point2>{Point2(200, -10)}));
}

TEST(ShapeQueries, CollectPathsSplitsSubpaths)
{
    auto twoParts = polyline(pathfix::square(0, 0, 1), true);
    const auto second = polyline(pathfix::square(5, 0, 1), true);
    for (const PathVert& v : second->verts)
        twoParts->verts.append(v);
    for (const PathPrim& p : second->prims)
        twoParts->prims.append(PathPrim(p.type, p.p0 + 4, p.p1 + 4));
    QList<PathShape*> out;
    twoParts->CollectPaths(out, 0.05f, XForm::identity);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0]->prims.size(), 4);
    EXPECT_EQ(out[1]->Bounds().x, 5.0f);
    qDeleteAll(out);
}

// The copy's records are numbered as the job builder reads them: the source's
// vertices where a primitive first names them, a curve's inner points after
// its end vertex, and the start point on the same vertex.
TEST(ShapeQueries, FlattenedRecordsFollowTheSourceOrder)
{
    PathShape source;
    source.verts.edit() = {PathVert(Point2(0, 0)), PathVert(Point2(10, 0), Point2(14, 4), Point2(10, 0)),
                           PathVert(Point2(10, 10), Point2(10, 10), Point2(14, 6))};
    source.prims.edit() = {PathPrim(PathPrim::Line, 0, 1), PathPrim(PathPrim::Bezier, 1, 2),
                           PathPrim(PathPrim::Line, 2, 0)};
    source.StartV = 2;
    std::unique_ptr<PathShape> copy(source.ToFlattenedPath(0.01f, XForm(Point2(5, 0))));
    ASSERT_TRUE(copy);
    const QList<PathVert>& v = copy->verts.items();
    const QList<PathPrim>& p = copy->prims.items();
    ASSERT_GT(v.size(), 5);
    EXPECT_EQ(v[0].pos(), Point2(5, 0));
    EXPECT_EQ(v[1].pos(), Point2(15, 0));
    EXPECT_EQ(v[2].pos(), Point2(15, 10));
    EXPECT_EQ(copy->StartV, 2);
    ASSERT_EQ(p.size(), v.size());
    EXPECT_EQ(p.first(), PathPrim(PathPrim::Line, 0, 1));
    EXPECT_EQ(p[1], PathPrim(PathPrim::Line, 1, 3));
    for (qsizetype i = 2; i + 2 < p.size(); ++i)
        EXPECT_EQ(p[i], PathPrim(PathPrim::Line, int(i + 1), int(i + 2))) << i;
    EXPECT_EQ(p[p.size() - 2], PathPrim(PathPrim::Line, int(v.size() - 1), 2));
    EXPECT_EQ(p.last(), PathPrim(PathPrim::Line, 2, 0));
    for (qsizetype i = 3; i < v.size(); ++i)
        EXPECT_GT(v[i].vx, 15.0f) << "inner points bulge outwards: " << i;
}
