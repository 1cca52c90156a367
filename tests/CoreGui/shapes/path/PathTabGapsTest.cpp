#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include <gtest/gtest.h>

using pathfix::polyline;
using pathfix::square;

namespace {

struct ManualTabs {
    CutSetting layer;
    std::unique_ptr<PathShape> path;
    explicit ManualTabs(const QList<Point2>& tabs, std::unique_ptr<PathShape> p)
    {
        layer.subLayers[0].tabsEnabled = true;
        layer.tabs.manualTabs = true;
        path = std::move(p);
        path->cutSetting = &layer;
        path->tabsA = tabs;
        path->stateFlags = Shape::TabsAManual; // fresh, not stale
        layer.changed = false;
    }
};

float pieceLength(const PathShape& p)
{
    return float(p.PathLength());
}

} // namespace

TEST(PathTabGaps, CutLengthsAndPiecesAroundOneTab)
{
    ManualTabs t({{5, 0}}, polyline(square(0, 0, 10), true));
    EXPECT_EQ(t.path->TabCutLengths(2.0f), (QList<float>{4.0f, 34.0f}));
    const QList<PathShape*> pieces = t.path->SplitAtTabs(2.0f, 0.0f, 0.05f);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0]->verts.items().first().pos(), Point2(0, 0));
    EXPECT_EQ(pieces[0]->verts.items().last().pos(), Point2(4, 0));
    EXPECT_EQ(pieces[1]->verts.items().first().pos(), Point2(6, 0));
    EXPECT_EQ(pieces[1]->verts.items().last().pos(), Point2(0, 0));
    EXPECT_NEAR(pieceLength(*pieces[1]), 34.0f, 1e-4f);
    qDeleteAll(pieces);
}

TEST(PathTabGaps, GapAcrossTheStartPoint)
{
    ManualTabs t({{0.5f, 0}}, polyline(square(0, 0, 10), true));
    const QList<float> lengths = t.path->TabCutLengths(2.0f);
    EXPECT_FLOAT_EQ(lengths.first(), -0.5f);
    const QList<PathShape*> pieces = t.path->SplitAtTabs(2.0f, 0.0f, 0.05f);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0]->verts.items().first().pos(), Point2(1.5f, 0));
    // Ends half a unit before the loop closes: the gap continues across the start.
    EXPECT_NEAR(pieceLength(*pieces[0]), 40.0f - 2.0f, 1e-4f);
    EXPECT_EQ(pieces[0]->verts.items().last().pos(), Point2(0, 0.5f));
    qDeleteAll(pieces);
}

TEST(PathTabGaps, PartialPowerPulsesInsideTheGap)
{
    ManualTabs t({{5, 0}}, polyline(square(0, 0, 10), true));
    const QList<PathShape*> pieces = t.path->SplitAtTabs(0.2f, 50.0f, 0.05f);
    int pulses = 0;
    for (const PathShape* p : pieces) {
        if (!p->tabPieceMark)
            continue;
        ++pulses;
        EXPECT_NEAR(pieceLength(*p), 0.025f, 1e-4f);
    }
    EXPECT_EQ(pulses, 4); // 0.2 of gap in 0.05 periods, each half uncut, half cut
    qDeleteAll(pieces);

    // A tab power of 1 is 1 %, not a full cut.
    const QList<PathShape*> faint = t.path->SplitAtTabs(0.2f, 1.0f, 0.05f);
    for (const PathShape* p : faint) {
        if (p->tabPieceMark) {
            EXPECT_NEAR(pieceLength(*p), 0.0005f, 1e-5f);
        }
    }
    qDeleteAll(faint);
}

TEST(PathTabGaps, WithTabGapsKeepsBaseFieldsAndVertexPower)
{
    ManualTabs t({{5, 0}}, polyline(square(0, 0, 10), true));
    t.path->outputFlags = PathShape::ReverseSide | PathShape::OffsetOutput;
    t.path->cutOrder = 3;
    std::unique_ptr<PathShape> result(t.path->WithTabGaps(2.0f, 0.0f, 0.05f));
    EXPECT_EQ(result->cutOrder, 3);
    EXPECT_EQ(result->outputFlags, PathShape::ReverseSide);
    EXPECT_EQ(result->prims.size(), 5); // 4 -> 6, 6 -> 10 -> 10 -> 0 -> 0 -> 4
    std::unique_ptr<PathShape> none(ManualTabs({}, polyline(square(0, 0, 10), true)).path->WithTabGaps(2, 0, 0.05f));
    EXPECT_TRUE(none->prims.isEmpty());
}

TEST(PathTabGaps, Dashes)
{
    auto line = polyline({{0, 0}, {1.5f, 0}}, false);
    std::unique_ptr<PathShape> d(line->Dashed(1.0f, 1.0f, 0.0f));
    ASSERT_EQ(d->prims.size(), 1);
    EXPECT_EQ(d->verts.items().last().pos(), Point2(1, 0));

    auto longer = polyline({{0, 0}, {10, 0}}, false);
    std::unique_ptr<PathShape> dashes(longer->Dashed(1.0f, 2.0f, 0.5f));
    // On 0-0.5, 2.5-3.5, 5.5-6.5, 8.5-9.5.
    ASSERT_EQ(dashes->prims.size(), 4);
    EXPECT_EQ(dashes->verts[dashes->prims[1].p0].pos(), Point2(2.5f, 0));

    // Shorter than on + off but at least two offs long: starts with a gap.
    auto mid = polyline({{0, 0}, {2.2f, 0}}, false);
    std::unique_ptr<PathShape> gapFirst(mid->Dashed(1.5f, 1.0f, 0.0f));
    ASSERT_EQ(gapFirst->prims.size(), 1);
    EXPECT_NEAR(gapFirst->verts[gapFirst->prims[0].p0].vx, 1.0f, 1e-5f);
    EXPECT_TRUE(longer->LengthAtLeast(10.0f));
    EXPECT_FALSE(longer->LengthAtLeast(10.01f));
}
