#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/RectShape.h"
#include "shapes/TabGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

using pathfix::polyline;
using pathfix::square;

namespace {

// A Line layer with automatic tabs switched on.
struct TabLayer {
    CutSetting layer;
    TabLayer()
    {
        layer.subLayers[0].tabsEnabled = true;
        layer.tabs.manualTabs = false;
        layer.tabs.tabsUseSpacing = true;
        layer.tabs.tabSpacing = 50.0f;
        layer.tabs.tabCount = 0;
    }
};

// A square of perimeter 100 starting at the origin, counter-clockwise.
std::unique_ptr<PathShape> square25(CutSetting& layer)
{
    auto p = polyline(square(0, 0, 25), true);
    p->cutSetting = &layer;
    return p;
}

void expectTabs(const QList<Point2>& tabs, const QList<Point2>& expected)
{
    ASSERT_EQ(tabs.size(), expected.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        EXPECT_NEAR(tabs[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(tabs[i].y, expected[i].y, 1e-3f) << i;
    }
}

} // namespace

TEST(ShapeTabs, PlacementByCountAndBySpacing)
{
    struct Case {
        const char* name;
        bool useSpacing;
        float spacing;
        int count;
        QList<Point2> expected;
    };
    const Case cases[] = {
        {"count 4", false, 0, 4, {{12.5f, 0}, {25, 12.5f}, {12.5f, 25}, {0, 12.5f}}},
        // The walk reaches 90 too, but that tab would sit 10 from the first.
        {"spacing 30", true, 30, 0, {{0, 0}, {25, 5}, {15, 25}}},
        // Three by spacing is below the minimum of five: five evenly.
        {"spacing 40, at least 5", true, 40, 5, {{10, 0}, {25, 5}, {25, 25}, {5, 25}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabLayer t;
        t.layer.tabs.tabsUseSpacing = c.useSpacing;
        t.layer.tabs.tabSpacing = c.spacing;
        t.layer.tabs.tabCount = c.count;
        auto p = square25(t.layer);
        expectTabs(p->CurrentTabs(true, false), c.expected);
        EXPECT_FALSE(p->stateFlags & Shape::TabsAManual);
        EXPECT_FALSE(t.layer.changed);
    }
}

TEST(ShapeTabs, TabsAreStoredInTheShapesOwnFrame)
{
    TabLayer t;
    t.layer.tabs.tabsUseSpacing = false;
    t.layer.tabs.tabCount = 4;
    auto p = square25(t.layer);
    p->SetTransform(XForm(Point2(100, 0)));
    expectTabs(p->CurrentTabs(true, false), {{12.5f, 0}, {25, 12.5f}, {12.5f, 25}, {0, 12.5f}});
}

TEST(ShapeTabs, MaximumCountLimitsSpacing)
{
    TabLayer t;
    t.layer.tabs.tabSpacing = 10.0f;
    t.layer.tabs.limitMaxTabs = true;
    t.layer.tabs.tabCountMax = 2;
    auto p = square25(t.layer);
    expectTabs(p->CurrentTabs(true, false), {{25, 0}, {0, 25}});
}

TEST(ShapeTabs, AbsurdParametersAreCapped)
{
    TabLayer t;
    t.layer.tabs.tabSpacing = 1e-6f;
    auto p = square25(t.layer);
    const qsizetype spaced = p->CurrentTabs(true, false).size();
    EXPECT_LE(spaced, TabGenerator::maxTabsPerOutline);
    EXPECT_GE(spaced, TabGenerator::maxTabsPerOutline - 2);
    t.layer.tabs.tabsUseSpacing = false;
    t.layer.tabs.tabCount = 2000000000;
    p->MarkDirty();
    EXPECT_LE(p->CurrentTabs(true, false).size(), TabGenerator::maxTabsPerOutline);
}

TEST(ShapeTabs, AnEmptyOutlineDoesNotStopTheRun)
{
    TabLayer t;
    t.layer.tabs.tabsUseSpacing = false;
    t.layer.tabs.tabCount = 2;
    auto empty = std::make_unique<PathShape>();
    empty->cutSetting = &t.layer;
    auto sq = square25(t.layer);
    TabGenerator generator(&t.layer);
    generator.shapes = {empty.get(), sq.get()};
    generator.Run();
    EXPECT_TRUE(empty->tabsA.isEmpty());
    EXPECT_EQ(sq->tabsA.size(), 2);
}

// Only a closed outline has holes: a square in the mouth of an open U lies
// beside it and keeps its tabs, as the U does.
TEST(ShapeTabs, SkipInnerLeavesHolesWithoutTabs)
{
    for (const bool closed : {true, false}) {
        TabLayer t;
        t.layer.tabs.skipInnerTabs = true;
        t.layer.tabs.tabsUseSpacing = false;
        t.layer.tabs.tabCount = 2;
        auto outer = polyline({Point2(25, 25), Point2(25, 0), Point2(0, 0), Point2(0, 25)}, closed);
        outer->cutSetting = &t.layer;
        auto hole = polyline(square(5, 5, 5), true);
        hole->cutSetting = &t.layer;
        TabGenerator generator(&t.layer);
        generator.skipInner = true;
        generator.shapes = {outer.get(), hole.get()};
        generator.Run();
        EXPECT_EQ(outer->tabsA.size(), 2) << closed;
        EXPECT_EQ(hole->tabsA.size(), closed ? 0 : 2) << closed;
    }
}

TEST(ShapeTabs, LayersWithoutLineOrTabsShowNone)
{
    TabLayer t;
    auto p = square25(t.layer);
    p->tabsA = {{1, 0}};
    t.layer.subLayers[0].type = CutType_Scan;
    EXPECT_TRUE(p->CurrentTabs(true, false).isEmpty());
    t.layer.subLayers[0].type = CutType_Cut;
    t.layer.subLayers[0].tabsEnabled = false;
    EXPECT_TRUE(p->CurrentTabs(true, false).isEmpty());
}

TEST(ShapeTabs, ManualTabsAreResnappedOrDropped)
{
    TabLayer t;
    t.layer.tabs.manualTabs = true;
    t.layer.tabs.tabSize = 1.0f;
    auto p = square25(t.layer);
    p->tabsA = {{10, 0.5f}, {10, 12}};
    p->MarkDirty();
    expectTabs(p->CurrentTabs(true, false), {{10, 0}});
}

TEST(ShapeTabs, EditingTheSets)
{
    auto p = polyline(square(0, 0, 10), true);
    p->stateFlags = 0;
    p->tabsA = {{1, 0}, {2, 0}, {1, 0}};
    p->RemoveTab({1, 0}, true);
    EXPECT_EQ(p->tabsA, (QList<Point2>{{2, 0}}));
    EXPECT_TRUE(p->stateFlags & Shape::TabsAManual);

    p->SelectTabSet(true, true);
    EXPECT_EQ(p->tabsB, p->tabsA);
    EXPECT_TRUE(p->stateFlags & Shape::TabsBManual);
    p->stateFlags &= quint8(~Shape::TabsBManual);
    p->AddTab({5, 0}, true); // into set A, marking set B manual
    EXPECT_EQ(p->tabsA.size(), 2);
    EXPECT_EQ(p->tabsB.size(), 1);
    EXPECT_TRUE(p->stateFlags & Shape::TabsBManual);
    p->ClearTabs();
    EXPECT_TRUE(p->tabsB.isEmpty());
    p->SetTabType(false); // set B manual again: a copy of set A
    EXPECT_EQ(p->tabsB, p->tabsA);
}

TEST(ShapeTabs, SnapToOutline)
{
    RectShape r;
    r.halfSize = {5, 5};
    r.SetTransform(XForm(Point2(10, 10)));
    Point2 p(4.5f, 0.2f);
    ASSERT_TRUE(r.SnapToOutline(p, 1.0f));
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.2f, 1e-5f);
    Point2 far(0, 0);
    EXPECT_FALSE(r.SnapToOutline(far, 1.0f));
}
