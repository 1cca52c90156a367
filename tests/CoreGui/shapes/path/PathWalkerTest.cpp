#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathWalker.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

using pathfix::polyline;

TEST(PathWalker, StepsAlongALineAndStopsAtItsEnd)
{
    auto line = polyline({{0, 0}, {10, 0}}, false);
    PathWalker w;
    w.setPath(line.get());
    EXPECT_TRUE(w.Step(4));
    EXPECT_FLOAT_EQ(w.t, 0.4f);
    EXPECT_TRUE(w.Step(4));
    EXPECT_FLOAT_EQ(w.t, 0.8f);
    EXPECT_FALSE(w.Step(4));
    EXPECT_EQ(w.t, 1.0f);
    EXPECT_FLOAT_EQ(w.walked, 10.0f);
    EXPECT_FALSE(w.Step(-1));
}

TEST(PathWalker, LoopWrapsToTheStart)
{
    auto line = polyline({{0, 0}, {10, 0}}, false);
    PathWalker w;
    w.loop = true;
    w.setPath(line.get());
    w.Step(4);
    w.Step(4);
    EXPECT_FALSE(w.Step(4));
    EXPECT_FLOAT_EQ(w.primDistance, 2.0f);
    EXPECT_TRUE(w.Step(4));
    Point2 p;
    w.GetPoint(p);
    EXPECT_NEAR(p.x, 6.0f, 1e-5f);
}

TEST(PathWalker, JumpBetweenSubpaths)
{
    auto path = polyline(pathfix::square(0, 0, 1), true);
    const auto second = polyline(pathfix::square(5, 0, 1), true);
    for (const PathVert& v : second->verts)
        path->verts.append(v);
    for (const PathPrim& p : second->prims)
        path->prims.append(PathPrim(p.type, p.p0 + 4, p.p1 + 4));
    PathWalker w;
    w.setPath(path.get());
    EXPECT_TRUE(w.Step(4.5f));
    EXPECT_TRUE(w.jumped);
    EXPECT_TRUE(w.Step(0.2f));
    EXPECT_FALSE(w.jumped);
}

TEST(PathWalker, TransformedStepsMeasureWorldDistances)
{
    auto line = polyline({{0, 0}, {10, 0}}, false);
    line->SetTransform(XForm(2.0f));
    PathWalker chord;
    chord.setPath(line.get());
    chord.Step(4);
    PathWalker world;
    world.setPath(line.get());
    world.StepTransformed(4);
    EXPECT_FLOAT_EQ(world.t, chord.t / 2);
    Point2 p;
    world.GetPoint(p);
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_FALSE(world.StepTransformed(100));
    EXPECT_EQ(world.primIndex, 0);
}

TEST(PathWalker, CurvesAreWalkedAlongTheCurve)
{
    auto circle = pathfix::bezierCircle({0, 0}, 10);
    const float quarter = bezierLength(circle->verts[0].pos(), circle->verts[0].c0(), circle->verts[1].c1(),
                                       circle->verts[1].pos());
    EXPECT_NEAR(quarter, 15.708f, 0.01f);
    PathWalker w;
    w.setPath(circle.get());
    EXPECT_TRUE(w.StepTransformed(quarter / 2));
    Point2 p;
    w.GetPoint(p);
    EXPECT_NEAR(p.x, p.y, 0.01f); // half way round the first quarter
    EXPECT_NEAR(p.length(), 10.0f, 0.01f);
}

TEST(PathWalker, ZeroStepSkipsDegeneratePrimitives)
{
    auto path = polyline({{0, 0}, {0, 0}, {5, 0}}, false);
    PathWalker w;
    w.setPath(path.get());
    EXPECT_TRUE(w.StepTransformed(0));
    EXPECT_EQ(w.primIndex, 1);
}

TEST(PathWalker, DirectionAtTheEndOfACurveWithAVanishingTangent)
{
    auto path = std::make_unique<PathShape>();
    path->verts.append(PathVert({0, 0}, {5, 5}, {0, 0}));
    path->verts.append(PathVert({10, 0}, {10, 0}, {10, 0}));
    path->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    PathWalker w;
    w.setPath(path.get());
    Point2 point;
    Point2 dir;
    w.GetEndDirection(point, dir);
    EXPECT_EQ(point, Point2(10, 0));
    EXPECT_GT(dir.length(), 0.1f);
}

TEST(PathWalker, BadPrimitiveIndexLeavesThePoint)
{
    auto line = polyline({{0, 0}, {10, 0}}, false);
    PathWalker w;
    w.setPath(line.get());
    w.primIndex = 5;
    MessageCapture capture;
    Point2 p(7, 7);
    w.GetPoint(p);
    EXPECT_EQ(p, Point2(7, 7));
    EXPECT_TRUE(capture.messages().contains("void __cdecl PathWalker::GetPoint(class Point2 &) bad primIndex"));
}
