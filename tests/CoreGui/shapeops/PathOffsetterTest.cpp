#include "shapeops/PathOffsetter.h"

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"
#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<PathShape> squarePath(float x, float y, float size, CutSetting* layer = nullptr)
{
    auto p = pathfix::polyline(pathfix::square(x, y, size), true);
    p->cutSetting = layer;
    return p;
}

QList<PathShape*> pathsOf(Shape* result)
{
    QList<PathShape*> out;
    if (!result)
        return out;
    if (result->GetType() == ShapeKind::Path) {
        out.append(static_cast<PathShape*>(result));
        return out;
    }
    for (MinNode* c = static_cast<GroupShape*>(result)->children.head; c; c = c->next)
        out.append(static_cast<PathShape*>(static_cast<Shape*>(c)));
    return out;
}

Rect2 boundsOf(PathShape* p)
{
    return p->Bounds();
}

void expectRect(const Rect2& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

// A square frame with a square hole, as one path of two chains.
std::unique_ptr<PathShape> frameWithHole()
{
    auto p = squarePath(0, 0, 20);
    p->AppendPath(*squarePath(5, 5, 10));
    return p;
}

TEST(PathOffsetterTest, DistanceZeroWeldsOverlappingOutlines)
{
    auto a = squarePath(0, 0, 10);
    auto b = squarePath(5, 5, 10);
    PathOffsetter off;
    off.inputShapes = {a.get(), b.get()};
    off.cornerStyle = 2;
    off.compute(false, false);
    std::unique_ptr<Shape> result(off.result);
    const QList<PathShape*> paths = pathsOf(result.get());
    ASSERT_EQ(paths.size(), 1);
    expectRect(boundsOf(paths[0]), 0, 0, 15, 15);
    EXPECT_NEAR(std::abs(paths[0]->SignedArea()), 175.0f, 0.1f);
}

TEST(PathOffsetterTest, HolesMoveAgainstTheirContainerUnlessOuterOnly)
{
    auto part = frameWithHole();
    for (bool outer : {false, true}) {
        SCOPED_TRACE(outer);
        PathOffsetter off;
        off.inputShapes = {part.get()};
        off.distance = 1.0f;
        off.cornerStyle = 2;
        off.outerOnly = outer;
        off.compute(false, false);
        std::unique_ptr<Shape> result(off.result);
        QList<PathShape*> paths = pathsOf(result.get());
        std::sort(paths.begin(), paths.end(), [](PathShape* a, PathShape* b) { return a->Bounds().w > b->Bounds().w; });
        ASSERT_EQ(paths.size(), outer ? 1 : 2);
        expectRect(boundsOf(paths[0]), -1, -1, 22, 22);
        if (!outer)
            expectRect(boundsOf(paths[1]), 6, 6, 8, 8);
    }
}

TEST(PathOffsetterTest, MiterCornersStopAtTheLimit)
{
    // A sharp spike: its tip would mitre far beyond ten times the distance.
    auto spike = pathfix::polyline({{0, 0}, {100, 1}, {0, 2}}, true);
    auto box = squarePath(0, 0, 10);
    for (auto [shape, limitHit] : {std::pair{spike.get(), true}, std::pair{box.get(), false}}) {
        PathOffsetter off;
        off.inputShapes = {shape};
        off.distance = 1.0f;
        off.cornerStyle = 2;
        off.compute(false, false);
        std::unique_ptr<Shape> result(off.result);
        const QList<PathShape*> paths = pathsOf(result.get());
        ASSERT_EQ(paths.size(), 1);
        const Rect2 r = boundsOf(paths[0]);
        if (limitHit) {
            EXPECT_LE(r.x + r.w, 100.0f + 10.0f + 0.01f); // squared off within the limit
            EXPECT_GT(r.x + r.w, 100.5f);
        } else {
            expectRect(r, -1, -1, 12, 12); // square corners stay square
        }
    }
}

TEST(PathOffsetterTest, RepeatModeMakesRingsInnermostFirst)
{
    auto sq = squarePath(0, 0, 10);
    PathOffsetter off;
    off.inputShapes = {sq.get()};
    off.distance = -1.0f;
    off.cornerStyle = 2;
    off.repeatUntilEmpty = true;
    off.compute(false, false);
    std::unique_ptr<Shape> result(off.result);
    const QList<PathShape*> rings = pathsOf(result.get());
    ASSERT_EQ(rings.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const float inset = float(4 - i);
        expectRect(boundsOf(rings[i]), inset, inset, 10 - 2 * inset, 10 - 2 * inset);
    }
}

TEST(PathOffsetterTest, RepeatModeStopsAtTheRingDuringWhichItWasCancelled)
{
    RecordingProgressFactory containment;
    auto sq = squarePath(0, 0, 10);
    RecordingProgress progress;
    progress.log->cancelAfter = 1;
    PathOffsetter off;
    off.inputShapes = {sq.get()};
    off.distance = -1.0f;
    off.cornerStyle = 2;
    off.repeatUntilEmpty = true;
    off.progress = &progress;
    off.compute(false, false);
    std::unique_ptr<Shape> result(off.result);
    const QList<PathShape*> rings = pathsOf(result.get());
    ASSERT_EQ(rings.size(), 1); // of the five an uncancelled run makes
    expectRect(boundsOf(rings[0]), 0, 0, 10, 10);
    // The containment pass asks for its own progress, which cannot be cancelled.
    ASSERT_EQ(containment.logs.size(), 1);
    EXPECT_EQ(containment.logs[0]->request.label, "Computing Inner/Outer shapes...");
    EXPECT_FALSE(containment.logs[0]->request.cancellable);
    EXPECT_EQ(containment.logs[0]->values.constLast(), 1000);
}

TEST(PathOffsetterTest, RepeatModeWithoutAnInwardStepMakesNothing)
{
    auto sq = squarePath(0, 0, 10);
    for (float d : {0.0f, 1.0f, -0.00001f}) {
        PathOffsetter off;
        off.inputShapes = {sq.get()};
        off.distance = d;
        off.repeatUntilEmpty = true;
        off.compute(false, false);
        EXPECT_EQ(off.result, nullptr) << d;
    }
}

TEST(PathOffsetterTest, OutputTakesTheMostUsedLayerLowerSlotOnATie)
{
    LayerRecord r0, r1;
    r0.index = 0;
    r1.index = 1;
    CutSetting red, blue;
    red.setLayer(&r0);
    blue.setLayer(&r1);
    auto a = squarePath(0, 0, 5, &blue);
    auto b = squarePath(20, 0, 5, &blue);
    auto c = squarePath(40, 0, 5, &red);
    for (auto [inputs, expected] : {std::pair{QList<Shape*>{a.get(), b.get(), c.get()}, &blue},
                                    std::pair{QList<Shape*>{a.get(), c.get()}, &red}}) {
        PathOffsetter off;
        off.inputShapes = inputs;
        off.distance = 0.5f;
        off.compute(false, false);
        std::unique_ptr<Shape> result(off.result);
        ASSERT_NE(result, nullptr);
        for (PathShape* p : pathsOf(result.get()))
            EXPECT_EQ(p->cutSetting, expected);
    }
}

TEST(PathOffsetterTest, OpenPathBecomesAClosedOutlineWithTheCornerStylesEnds)
{
    auto line = pathfix::polyline({{0, 0}, {10, 0}}, false);
    // Butt ends stop at the line's ends; square and round ends reach one distance beyond.
    for (auto [style, left] : {std::pair{2, 0.0f}, std::pair{1, -1.0f}, std::pair{0, -1.0f}}) {
        PathOffsetter off;
        off.inputShapes = {line.get()};
        off.distance = 1.0f;
        off.cornerStyle = style;
        off.compute(false, false);
        std::unique_ptr<Shape> result(off.result);
        const QList<PathShape*> paths = pathsOf(result.get());
        ASSERT_EQ(paths.size(), 1) << style;
        EXPECT_TRUE(paths[0]->IsClosed());
        const Rect2 r = boundsOf(paths[0]);
        EXPECT_NEAR(r.x, left, 0.01f) << style;
        EXPECT_NEAR(r.h, 2.0f, 0.01f) << style;
    }
}

TEST(PathOffsetterTest, ComputeEachOffsetsShapesApart)
{
    auto a = squarePath(0, 0, 10);
    auto b = squarePath(5, 5, 10);
    PathOffsetter off;
    off.inputShapes = {a.get(), b.get()};
    off.computeEach(false, false);
    std::unique_ptr<Shape> result(off.result);
    EXPECT_EQ(pathsOf(result.get()).size(), 2); // not welded
    EXPECT_EQ(off.inputShapes.size(), 2);
}

// A point the engine's integers cannot hold (about 1,048,576 mm at our scale,
// or not finite) refuses the whole input: no result and false, from a first
// compute, from one reusing the cached input with another distance, and from
// the per-shape compute. A far point still inside the range is offset.
TEST(PathOffsetterTest, APointBeyondTheEngineRangeRefusesTheInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Point2 far;
        bool runs;
    } cases[] = {
        {"inside the range", {1.0e6f, 0}, true},
        {"beyond the range", {2.0e6f, 0}, false},
        {"beyond, negative", {0, -3.0e6f}, false},
        {"infinite", {-inf, 0}, false},
        {"not a number", {0, std::nanf("")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto square = squarePath(0, 0, 10);
        auto wild = pathfix::polyline({{0, 0}, c.far, {5, 5}}, true);
        PathOffsetter off;
        off.inputShapes = {square.get(), wild.get()};
        off.cornerStyle = 0; // round: the outline stays the distance from each corner
        for (const float distance : {1.0f, 2.0f}) {
            off.distance = distance;
            EXPECT_EQ(off.compute(false, false), c.runs);
            std::unique_ptr<Shape> result(std::exchange(off.result, nullptr));
            ASSERT_EQ(bool(result), c.runs);
            if (result) {
                const Rect2 r = result->Bounds();
                EXPECT_NEAR(r.x, -distance, 0.01f);
                EXPECT_NEAR(r.x + r.w, c.far.x + distance, 0.1f);
            }
        }
        EXPECT_EQ(off.computeEach(false, false), c.runs);
        std::unique_ptr<Shape> each(std::exchange(off.result, nullptr));
        EXPECT_EQ(bool(each), c.runs);
    }
}

} // namespace
