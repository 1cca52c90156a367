#include "job/CutBuilder.h"
#include "job/CutPlanSlices.h"
#include "job/DependencyGraph.h"
#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/render/RasterImageFixtures.h"
#include "job/SLH_Threshold_ToPath.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Runs the threshold handler over one row of 8-bit samples from x = 0 to
// x = count (one mm per sample).
std::vector<Burn> thresholdRow(const std::vector<uchar>& grey, bool invert = false, const uchar* alpha = nullptr)
{
    PathShape out;
    SLH_Threshold_ToPath handler;
    handler.threshold8 = 128;
    handler.invert = invert;
    handler.output = &out;
    handler.processRow8(0, grey.data(), alpha, 0, int(grey.size()), QPointF(0, 0), QPointF(double(grey.size()), 0));
    return burnsOf(out);
}

using ScanlineSliceTest = RasterImageFixture;

} // namespace

TEST(SLH_Threshold_ToPathTest, RunsOfDarkSamples)
{
    const struct {
        std::vector<uchar> grey;
        std::vector<std::pair<float, float>> burns;
    } cases[] = {
        {{0, 0, 255, 255}, {{0.5f, 1.5f}}},
        // A differing last sample ends the run before it ...
        {{0, 0, 255}, {{0.5f, 1.5f}}},
        // ... and a dark one there burns on its own.
        {{255, 255, 0}, {{2.5f, 2.5f}}},
        {{255, 0, 255}, {{1.5f, 1.5f}}}, // a single dark sample is a dot
        {{0, 0, 0}, {{0.5f, 2.5f}}},
        {{127, 128}, {{0.5f, 0.5f}}}, // at the threshold is light
    };
    for (const auto& c : cases) {
        const std::vector<Burn> burns = thresholdRow(c.grey);
        ASSERT_EQ(burns.size(), c.burns.size()) << int(c.grey.back());
        for (size_t i = 0; i < burns.size(); ++i) {
            EXPECT_FLOAT_EQ(burns[i].x0, c.burns[i].first);
            EXPECT_FLOAT_EQ(burns[i].x1, c.burns[i].second);
        }
    }
    // Inverted, samples at or above the threshold burn.
    const std::vector<Burn> inverted = thresholdRow({0, 200, 128}, true);
    ASSERT_EQ(inverted.size(), 1u);
    EXPECT_FLOAT_EQ(inverted[0].x0, 1.5f);
    EXPECT_FLOAT_EQ(inverted[0].x1, 2.5f);
    // Samples less than half opaque never burn.
    const std::vector<uchar> dark{0, 0, 0};
    const uchar transparent[3] = {0, 127, 0};
    EXPECT_TRUE(thresholdRow(dark, false, transparent).empty());
    const uchar holed[3] = {255, 127, 128};
    const std::vector<Burn> dots = thresholdRow(dark, false, holed);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_FLOAT_EQ(dots[0].x1, 0.5f);
    EXPECT_FLOAT_EQ(dots[1].x0, 2.5f);
}

TEST(SLH_Threshold_ToPathTest, BidirectionalReversesOnlyAfterRowsItWalked)
{
    PathShape out;
    SLH_Threshold_ToPath handler;
    handler.bidirectional = true;
    handler.output = &out;
    const uchar grey[3] = {0, 0, 255};
    handler.processRow8(0, grey, nullptr, 0, 0, QPointF(0, 0), QPointF(1, 0)); // empty: no toggle
    EXPECT_FALSE(handler.reverse);
    handler.processRow8(0, grey, nullptr, 0, 3, QPointF(0, 0), QPointF(3, 0));
    EXPECT_TRUE(handler.reverse);
    handler.processRow8(1, grey, nullptr, 0, 3, QPointF(0, 1), QPointF(3, 1));
    const std::vector<Burn> burns = burnsOf(out);
    ASSERT_EQ(burns.size(), 2u);
    EXPECT_LT(burns[0].x0, burns[0].x1);
    EXPECT_FLOAT_EQ(burns[1].x0, 1.5f); // right to left
    EXPECT_FLOAT_EQ(burns[1].x1, 0.5f);
}

TEST_F(ScanlineSliceTest, AxisAlignedSliceFollowsThePixels)
{
    // Ten by four pixels of 1 mm, dark on the left half.
    BitmapShape* b = bitmap(imagefix::grey(10, 4, [](int x, int) { return x < 5 ? 0 : 255; }));
    std::unique_ptr<PathShape> slice(scanImageSlice(b, 0.0f, 1.0f, false, 32768));
    EXPECT_EQ(slice->cutSetting, &layer);
    EXPECT_TRUE(slice->outputFlags & PathShape::ScanOutput);
    const std::vector<Burn> burns = burnsOf(*slice);
    ASSERT_EQ(burns.size(), 4u); // rows = ceil(height / interval)
    for (size_t i = 0; i < burns.size(); ++i) {
        EXPECT_FLOAT_EQ(burns[i].x0, -4.5f); // first and last dark pixel centres
        EXPECT_FLOAT_EQ(burns[i].x1, -0.5f);
        EXPECT_FLOAT_EQ(burns[i].y, -1.5f + float(i));
    }
}

TEST_F(ScanlineSliceTest, LevelsSplitTheGreyRange)
{
    EXPECT_EQ(imageSliceLevel(0, 4, false), 65535);
    EXPECT_EQ(imageSliceLevel(1, 4, false), 49152);
    EXPECT_EQ(imageSliceLevel(2, 4, false), 32768);
    EXPECT_EQ(imageSliceLevel(3, 4, false), 16384);
    EXPECT_EQ(imageSliceLevel(0, 4, true), 0);
    EXPECT_EQ(imageSliceLevel(1, 4, true), 16383);
    EXPECT_EQ(imageSliceLevel(3, 4, true), 49151);

    // A ramp: each lower level burns fewer pixels; a negative layer burns the light side.
    BitmapShape* b = bitmap(imagefix::grey(64, 2, [](int x, int) { return x * 4; }));
    auto burnedLength = [&](int level) {
        std::unique_ptr<PathShape> slice(scanImageSlice(b, 0.0f, 1.0f, false, level));
        float total = 0.0f;
        for (const Burn& burn : burnsOf(*slice))
            total += std::abs(burn.x1 - burn.x0) + 1.0f;
        return total;
    };
    const float high = burnedLength(49152), low = burnedLength(16384);
    EXPECT_NEAR(high, 2 * 48.0f, 2.0f);
    EXPECT_NEAR(low, 2 * 16.0f, 2.0f);
    layer.negative = true;
    EXPECT_NEAR(burnedLength(49152), 2 * 16.0f, 2.0f);
}

TEST_F(ScanlineSliceTest, RotatedSliceStaysInsideTheFootprint)
{
    BitmapShape* b = bitmap(imagefix::grey(20, 20, [](int, int) { return 0; }));
    std::unique_ptr<PathShape> slice(scanImageSlice(b, 45.0f, 0.5f, true, 32768));
    ASSERT_FALSE(slice->prims.isEmpty());
    EXPECT_FLOAT_EQ(slice->scanAngle, 45.0f);
    for (qsizetype i = 0; i < slice->verts.size(); ++i) {
        const PathVert& v = slice->verts.at(i);
        EXPECT_LE(std::abs(v.vx), 10.0f + 1e-3f);
        EXPECT_LE(std::abs(v.vy), 10.0f + 1e-3f);
    }
    // The lines run at 45 degrees: every burn segment's ends differ along both axes alike.
    const std::vector<Burn> burns = burnsOf(*slice);
    const PathPrim& p = slice->prims.at(slice->prims.size() / 2);
    const PathVert& a = slice->verts.at(p.p0);
    const PathVert& c = slice->verts.at(p.p1);
    EXPECT_NEAR(std::abs(a.vx - c.vx), std::abs(a.vy - c.vy), 1e-3f);
}

// Slicing inside the plan: one item per run of slices between clean-up passes.
TEST_F(ScanlineSliceTest, CleanupPassesSplitTheSliceItems)
{
    layer.ditherMode = Dither_3DSlice;
    layer.dpi = 25.4f; // 1 mm per pixel
    layer.Params().numPasses = 10;
    for (int cleanEvery : {5, 0}) {
        layer.subLayers.resize(2);
        layer.subLayers[1].numPasses = cleanEvery;
        layer.subLayers[1].interval = 0.5f;
        BitmapShape* b = bitmap(imagefix::grey(8, 8, [](int x, int) { return x * 32; }));
        CutBuilder builder;
        LayerGroup group;
        group.setting = &layer;
        group.paths = {b};
        builder.graph.addNode(b, DependencyGraph::Cut);
        const QList<Shape*> placed = CutPlanSlices(builder).sliceImage(group, 0, b, nullptr);
        if (cleanEvery == 0) {
            ASSERT_EQ(placed.size(), 1);
            EXPECT_EQ(group.paths, placed);
            EXPECT_EQ(builder.layerCopies.size(), 1); // the clean-up copy, unused
            delete placed[0];
            continue;
        }
        // slices 1-5, clean-up, slices 6-10, clean-up
        ASSERT_EQ(placed.size(), 4);
        EXPECT_EQ(group.paths, placed);
        ASSERT_EQ(builder.layerCopies.size(), 1);
        CutSetting* cleanup = builder.layerCopies[0];
        EXPECT_EQ(placed[0]->cutSetting, &layer);
        EXPECT_EQ(placed[1]->cutSetting, cleanup);
        EXPECT_EQ(placed[2]->cutSetting, &layer);
        EXPECT_EQ(placed[3]->cutSetting, cleanup);
        EXPECT_EQ(cleanup->ConstParams().numPasses, 1);
        EXPECT_FLOAT_EQ(cleanup->dpi, 25.4f / 0.5f);
        // The first item took the bitmap's node; each later one waits for the one before.
        EXPECT_EQ(builder.graph.node(b), nullptr);
        for (int i = 1; i < 4; ++i) {
            DependencyGraph::Node* n = builder.graph.node(placed[i]);
            ASSERT_NE(n, nullptr);
            EXPECT_TRUE(n->prerequisites.contains(builder.graph.node(placed[i - 1]))) << i;
        }
        for (Shape* s : placed)
            delete s;
    }
}
