#include "job/RasterScanner.h"

#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Segment {
    Point2 from;
    Point2 to;
};

std::unique_ptr<PathShape> box(float x, float y, float w, float h)
{
    return pathfix::polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true);
}

// Burn segments (primitives between two vertices) in output order.
QList<Segment> segments(const PathShape& p)
{
    QList<Segment> out;
    for (const PathPrim& prim : p.prims) {
        if (prim.p0 != prim.p1)
            out.append({p.verts.at(prim.p0).pos(), p.verts.at(prim.p1).pos()});
    }
    return out;
}

// Single-vertex primitives: overscan and travel points.
QList<Point2> points(const PathShape& p)
{
    QList<Point2> out;
    for (const PathPrim& prim : p.prims) {
        if (prim.p0 == prim.p1)
            out.append(p.verts.at(prim.p0).pos());
    }
    return out;
}

struct Scan {
    RasterScanner scanner;
    std::unique_ptr<PathShape> output;

    Scan& run(const QList<Shape*>& shapes, float angle, float interval, float overscan = 0.0f, bool bidir = false,
              bool flood = false, float gap = 0.0f)
    {
        scanner.run(shapes, angle, interval, overscan, bidir, flood, gap);
        output.reset(std::exchange(scanner.output, nullptr));
        return *this;
    }
    // A galvo flood fill at 1 mm: one snake through the shapes.
    Scan& snake(const QList<Shape*>& shapes)
    {
        scanner.snake = true;
        return run(shapes, 0.0f, 1.0f, 0.0f, true, true, 0.0f);
    }
};

TEST(RasterScannerTest, LinesFallHalfAnIntervalOffTheGridAndSpanTheShape)
{
    auto sq = box(0, 0, 10, 10);
    Scan s;
    s.run({sq.get()}, 0.0f, 0.1f);
    ASSERT_NE(s.output, nullptr);
    EXPECT_TRUE(s.output->outputFlags & PathShape::ScanOutput);
    const QList<Segment> segs = segments(*s.output);
    ASSERT_EQ(segs.size(), 100);
    for (int i = 0; i < segs.size(); ++i) {
        EXPECT_NEAR(segs[i].from.y, 0.05f + 0.1f * i, 1e-4f);
        EXPECT_NEAR(segs[i].from.x, 0.0f, 1e-4f);
        EXPECT_NEAR(segs[i].to.x, 10.0f, 1e-4f);
    }
    // Every line starts with a marked vertex; power words hold the factor 1.
    const PathVert& first = s.output->verts.at(s.output->prims.at(0).p0);
    EXPECT_EQ(first.sm, 1);
    EXPECT_EQ(first.c0x, 1.0f);
    EXPECT_EQ(first.c1x, 1.0f);
    EXPECT_EQ(s.output->verts.at(s.output->prims.at(0).p1).sm, 0);
}

TEST(RasterScannerTest, AVertexOnALineCrossesItOnce)
{
    // A notch whose tip lies exactly on the scan line at y = 5.5.
    auto notched = pathfix::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1, 5.5f}}, true);
    Scan s;
    s.run({notched.get()}, 0.0f, 1.0f);
    int onTip = 0;
    for (const Segment& seg : segments(*s.output)) {
        if (std::abs(seg.from.y - 5.5f) < 1e-4f) {
            ++onTip;
            EXPECT_NEAR(seg.from.x, 1.0f, 1e-4f);
            EXPECT_NEAR(seg.to.x, 10.0f, 1e-4f);
        }
    }
    EXPECT_EQ(onTip, 1);
}

TEST(RasterScannerTest, ShapesWithoutLineEdgesGiveNoSegments)
{
    auto single = pathfix::polyline({{0, 0}, {10, 10}}, false);
    auto circle = pathfix::bezierCircle({5, 5}, 5);
    auto sliver = box(0, 0, 0.005f, 10); // narrower than the shortest kept segment
    for (PathShape* p : {single.get(), circle.get(), sliver.get()}) {
        Scan s;
        s.run({p}, 0.0f, 0.5f);
        ASSERT_NE(s.output, nullptr);
        EXPECT_TRUE(s.output->prims.isEmpty());
    }
    auto thin = box(0, 0, 0.02f, 10);
    Scan s;
    s.run({thin.get()}, 0.0f, 0.5f);
    EXPECT_EQ(segments(*s.output).size(), 20);
}

TEST(RasterScannerTest, OverscanAddsLeadPointsBeyondTheOuterCrossings)
{
    auto sq = box(0, 0, 10, 10);
    Scan s;
    s.run({sq.get()}, 0.0f, 1.0f, 2.0f);
    const QList<Point2> leads = points(*s.output);
    ASSERT_EQ(leads.size(), 20);
    for (int i = 0; i < leads.size(); i += 2) {
        EXPECT_NEAR(leads[i].x, -2.0f, 1e-4f);
        EXPECT_NEAR(leads[i + 1].x, 12.0f, 1e-4f);
    }
    EXPECT_EQ(s.output->verts.at(s.output->prims.at(0).p0).sm, 1); // the lead-in carries the mark
    Scan none;
    none.run({sq.get()}, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(points(*none.output).isEmpty());
}

TEST(RasterScannerTest, BidirectionalLinesShiftAlternatelyAndSkipEmptyLines)
{
    // Two bars with an empty band of lines between them.
    auto low = box(0, 0, 10, 2);
    auto high = box(0, 5, 10, 2);
    Scan s;
    s.scanner.lineShift = 0.1f;
    s.scanner.startAdjust = 0.05f;
    s.run({low.get(), high.get()}, 0.0f, 1.0f, 0.0f, true);
    const QList<Segment> segs = segments(*s.output);
    ASSERT_EQ(segs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const bool forward = i % 2 == 0;
        SCOPED_TRACE(i);
        EXPECT_NEAR(segs[i].from.x, forward ? 0.15f : 9.95f, 1e-4f);
        EXPECT_NEAR(segs[i].to.x, forward ? 10.15f : -0.05f, 1e-4f);
    }
}

TEST(RasterScannerTest, DotCorrectionShortensSegmentsAndDropsTinyOnes)
{
    auto wide = box(0, 0, 10, 1);
    auto tiny = box(20, 0, 0.05f, 1);
    Scan s;
    s.scanner.dotCorrection = 0.04f;
    s.run({wide.get(), tiny.get()}, 0.0f, 1.0f);
    const QList<Segment> segs = segments(*s.output);
    ASSERT_EQ(segs.size(), 1);
    EXPECT_NEAR(segs[0].from.x, 0.04f, 1e-4f);
    EXPECT_NEAR(segs[0].to.x, 9.96f, 1e-4f);
}

TEST(RasterScannerTest, AngledScansKeepTheirAngleAndStayInsideTheShape)
{
    auto sq = box(0, 0, 10, 10);
    Scan s;
    s.run({sq.get()}, 90.0f, 1.0f);
    EXPECT_NEAR(s.output->scanAngle, 90.0f, 1e-4f);
    const QList<Segment> segs = segments(*s.output);
    ASSERT_EQ(segs.size(), 10);
    for (const Segment& seg : segs) {
        EXPECT_NEAR(seg.from.x, seg.to.x, 1e-4f); // vertical lines
        EXPECT_NEAR(std::abs(seg.to.y - seg.from.y), 10.0f, 1e-3f);
    }
}

TEST(RasterScannerTest, AnIntervalThatIsNotPositiveOrTooFineScansNothing)
{
    auto sq = box(0, 0, 10, 10);
    for (float interval : {0.0f, -1.0f, 1e-9f}) {
        Scan s;
        s.scanner.output = new PathShape; // a stale output must not survive
        s.run({sq.get()}, 0.0f, interval);
        EXPECT_EQ(s.output, nullptr) << interval;
    }
}

TEST(RasterScannerTest, IslandsFollowOneAnotherUnlessTheGapIsMerged)
{
    auto left = box(0, 0, 10, 5);
    auto right = box(12, 0, 10, 5);
    for (auto [gap, sweeps] : {std::pair{1.0f, 2}, std::pair{3.0f, 1}}) {
        Scan s;
        s.run({left.get(), right.get()}, 0.0f, 1.0f, 0.0f, false, true, gap);
        const QList<Segment> segs = segments(*s.output);
        ASSERT_EQ(segs.size(), 10) << gap;
        // Count how often the output turns back up to the first line.
        int restarts = 1;
        for (int i = 1; i < segs.size(); ++i)
            restarts += segs[i].from.y < segs[i - 1].from.y ? 1 : 0;
        EXPECT_EQ(restarts, sweeps) << gap;
        if (sweeps == 2) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(segs[i].from.x < 11.0f, segs[0].from.x < 11.0f);
        }
    }
}

TEST(RasterScannerTest, SnakeLinksNeighbouringSegmentsOnly)
{
    auto near = box(0, 0, 10, 5);
    auto far = box(40, 0, 10, 5);
    Scan s;
    const PathShape& p = *s.snake({near.get(), far.get()}).output;
    // Ten burn segments; links join the segments of one square, never the squares.
    int links = 0;
    int burns = 0;
    for (const PathPrim& prim : p.prims) {
        const Point2 a = p.verts.at(prim.p0).pos();
        const Point2 b = p.verts.at(prim.p1).pos();
        if (std::abs(a.y - b.y) < 1e-4f) {
            ++burns;
        } else {
            ++links;
            EXPECT_LT(std::abs(a.x - b.x), 10.0f);
            EXPECT_NEAR(std::abs(a.y - b.y), 1.0f, 1e-4f);
        }
    }
    EXPECT_EQ(burns, 10);
    // The near square is linked throughout; the far one is entered on the line
    // below the last, so its top line comes last and unlinked.
    EXPECT_EQ(links, 4 + 3);

    auto single = box(0, 0, 10, 1);
    Scan one;
    EXPECT_EQ(one.snake({single.get()}).output->prims.size(), 1);
}

TEST(RasterScannerTest, SnakeReachesSegmentsLeftOnItsOwnLine)
{
    // Two bars of one line each, far apart along that line.
    auto a = box(0, 0, 2, 1);
    auto b = box(100, 0, 2, 1);
    Scan s;
    EXPECT_EQ(segments(*s.snake({a.get(), b.get()}).output).size(), 2);
}

} // namespace

// Burn pieces of the scan line at height y: x range and power factor.
struct Piece {
    float from;
    float to;
    float power;
};
QList<Piece> piecesAt(const PathShape& p, float y)
{
    QList<Piece> out;
    for (const PathPrim& prim : p.prims) {
        const PathVert& a = p.verts.at(prim.p0);
        if (prim.p0 != prim.p1 && std::abs(a.vy - y) < 1e-4f)
            out.append({a.vx, p.verts.at(prim.p1).vx, a.c0x});
    }
    return out;
}

void expectPieces(const QList<Piece>& got, const QList<Piece>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].from, want[i].from, 1e-4f) << i;
        EXPECT_NEAR(got[i].to, want[i].to, 1e-4f) << i;
        EXPECT_NEAR(got[i].power, want[i].power, 1e-4f) << i;
    }
}

TEST(RasterScannerTest, RampModeFadesThePowerTowardsTheOutline)
{
    CutSetting layer;
    layer.Params().rampLength = 2.0f;
    layer.Params().rampOuter = true;
    auto sq = box(0, 0, 10, 10);
    sq->cutSetting = &layer;
    Scan s;
    s.run({sq.get()}, 0.0f, 1.0f);
    ASSERT_NE(s.output, nullptr);
    // Samples every interval, each measured at its middle; equal factors merge.
    expectPieces(piecesAt(*s.output, 5.5f),
                 {{0, 1, 0.25f}, {1, 2, 0.75f}, {2, 8, 1.0f}, {8, 9, 0.75f}, {9, 10, 0.25f}});
    expectPieces(piecesAt(*s.output, 0.5f), {{0, 10, 0.25f}});

    // A ramp longer than half the width never reaches full power.
    layer.Params().rampLength = 6.0f;
    s.run({sq.get()}, 0.0f, 1.0f);
    for (const PathVert& v : s.output->verts)
        EXPECT_LT(v.c0x, 1.0f);
}

TEST(RasterScannerTest, RampModeMeasuresOnlyInnerOutlinesUnlessAskedForTheOuter)
{
    CutSetting layer;
    layer.Params().rampLength = 2.0f;
    auto ring = box(0, 0, 20, 20);
    ring->AppendPath(*box(8, 8, 4, 4));
    ring->cutSetting = &layer;
    Scan s;
    s.run({ring.get()}, 0.0f, 1.0f, 0.0f, true);
    ASSERT_NE(s.output, nullptr);
    // The line at y 11.5 runs backward; the hole's edges fade, the outer ones do not.
    expectPieces(piecesAt(*s.output, 11.5f),
                 {{20, 14, 1.0f}, {14, 13, 0.75f}, {13, 12, 0.25f}, {8, 7, 0.25f}, {7, 6, 0.75f}, {6, 0, 1.0f}});
    // The job's own path is left as it was.
    EXPECT_EQ(ring->prims.size(), 8);
}
