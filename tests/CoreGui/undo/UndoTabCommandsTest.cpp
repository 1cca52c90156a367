#include "CoreGui/undo/UndoFixture.h"

#include "undo/UndoChangeTabs.h"
#include "undo/UndoControlPoints.h"
#include "undo/UndoGroup.h"

namespace {

class UndoTabCommandsTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        layer()->tabs.manualTabs = false; // the layer generates its tabs
    }
    CutSetting* layer() const { return layerSettingAt(3, false); }
};

TEST_F(UndoTabCommandsTest, FirstTabTurnsTheLayersTabsOn)
{
    PathShape* p = path(1, 3);
    p->SetTabType(true);
    ASSERT_FALSE(layer()->AnyTabsEnabled());
    ASSERT_FALSE(layer()->tabs.manualTabs);
    undoHistory().push(new UndoChangeTabs(p, UndoChangeTabs::AddTab, Point2(25.0f, 0.0f), true));
    EXPECT_TRUE(layer()->AnyTabsEnabled());
    EXPECT_TRUE(layer()->tabs.tabsEnabled);
    EXPECT_TRUE(layer()->tabs.manualTabs);
    EXPECT_EQ(p->tabsA, QList<Point2>{Point2(25.0f, 0.0f)});
    EXPECT_TRUE(p->stateFlags & Shape::TabsAManual);
    undoHistory().undo();
    EXPECT_FALSE(layer()->AnyTabsEnabled());
    EXPECT_FALSE(layer()->tabs.manualTabs);
    EXPECT_TRUE(p->tabsA.isEmpty());
    EXPECT_FALSE(p->stateFlags & Shape::TabsAManual) << "automatic again";
}

TEST_F(UndoTabCommandsTest, RemovingAllTabsTurnsTheWholeLayerOff)
{
    PathShape* p = path(1, 3);
    PathShape* other = path(2, 3);
    other->SetTabs({Point2(45.0f, 0.0f)}, true);
    p->SetTabs({Point2(25.0f, 0.0f), Point2(20.0f, 5.0f)}, true);
    layer()->subLayers.append(SubLayer());
    layer()->SetTabsEnabled(true);
    undoHistory().push(new UndoChangeTabs(p, UndoChangeTabs::RemoveAllTabs, Point2(), false));
    EXPECT_TRUE(p->tabsA.isEmpty());
    EXPECT_FALSE(layer()->AnyTabsEnabled());
    EXPECT_FALSE(layer()->subLayers[1].tabsEnabled);
    undoHistory().undo();
    EXPECT_EQ(p->tabsA, (QList<Point2>{Point2(25.0f, 0.0f), Point2(20.0f, 5.0f)}));
    EXPECT_TRUE(layer()->subLayers[0].tabsEnabled && layer()->subLayers[1].tabsEnabled);
}

TEST_F(UndoTabCommandsTest, MovedTabIsOneGroup)
{
    PathShape* p = path(1, 3);
    p->SetTabs({Point2(25.0f, 0.0f)}, true);
    layer()->SetTabsEnabled(true);
    undoHistory().beginGroup();
    undoHistory().setGroupName(QStringLiteral("Move tab"));
    undoHistory().push(new UndoChangeTabs(p, UndoChangeTabs::RemoveTab, Point2(25.0f, 0.0f), true));
    undoHistory().push(new UndoChangeTabs(p, UndoChangeTabs::AddTab, Point2(30.0f, 0.0f), true));
    undoHistory().endGroup();
    EXPECT_EQ(p->tabsA, QList<Point2>{Point2(30.0f, 0.0f)});
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Move tab"));
    undoHistory().undo();
    EXPECT_EQ(p->tabsA, QList<Point2>{Point2(25.0f, 0.0f)});
}

TEST_F(UndoTabCommandsTest, BackupChangesNothingUntilUndone)
{
    PathShape* p = path(1, 3);
    p->SetTabs({Point2(25.0f, 0.0f)}, true);
    UndoChangeTabs backup(p, UndoChangeTabs::BackupTabState, Point2(), true);
    EXPECT_EQ(backup.name(), QStringLiteral("Backup tab state"));
    EXPECT_FALSE(layer()->tabs.manualTabs) << "a backup leaves the layer alone";
    p->SetTabs({}, false); // what the tool did afterwards
    backup.redo();
    EXPECT_TRUE(p->tabsA.isEmpty());
    backup.undo();
    EXPECT_EQ(p->tabsA, QList<Point2>{Point2(25.0f, 0.0f)});
    EXPECT_TRUE(p->stateFlags & Shape::TabsAManual);
}

TEST_F(UndoTabCommandsTest, TabTypeComesBackPerShape)
{
    PathShape* automatic = path(1, 3);
    automatic->SetTabType(true);
    PathShape* manual = path(2, 3);
    manual->SetTabs({Point2(45.0f, 0.0f)}, true);
    // Judged by the first shape alone, nothing would change: the manual
    // shape would lose its points.
    undoHistory().push(new UndoChangeTabType({automatic, manual}, true));
    EXPECT_FALSE(manual->stateFlags & Shape::TabsAManual);
    undoHistory().undo();
    EXPECT_TRUE(manual->stateFlags & Shape::TabsAManual);
    EXPECT_EQ(manual->tabsA, QList<Point2>{Point2(45.0f, 0.0f)});
    EXPECT_FALSE(automatic->stateFlags & Shape::TabsAManual);

    events.clear();
    UndoChangeTabType unchanged({automatic}, true);
    unchanged.undo();
    EXPECT_TRUE(events.codes().isEmpty());
}

class FakePointTool : public ControlPointTool
{
public:
    void setControlPoints(const QList<Point2>& p) override { points = p; }
    void applyControlPoints() override { ++applied; }
    QList<Point2> points;
    int applied = 0;
};

TEST_F(UndoTabCommandsTest, ControlPointDragsGoBackExactly)
{
    FakePointTool tool;
    UndoChangeWarpPoints::Points before{Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)};
    UndoChangeWarpPoints::Points after = before;
    after[2] = Point2(1.5f, 1.25f);
    events.clear();
    UndoChangeWarpPoints warp(&tool, before, after);
    EXPECT_EQ(tool.points[2], Point2(1.5f, 1.25f));
    warp.undo();
    EXPECT_EQ(tool.points, QList<Point2>(before.begin(), before.end()));
    EXPECT_EQ(tool.applied, 2);
    EXPECT_EQ(events.codes(), (QList<int>{LE_Repaint, LE_Repaint}));
    EXPECT_EQ(warp.typeId(), UndoType_ChangeWarpPoints);

    UndoChangeDeformPoints::Points grid{};
    UndoChangeDeformPoints::Points moved = grid;
    moved[15] = Point2(3.0f, 3.0f);
    UndoChangeDeformPoints deform(&tool, grid, moved);
    EXPECT_EQ(tool.points.size(), 16);
    EXPECT_EQ(tool.points[15], Point2(3.0f, 3.0f));
    deform.undo();
    EXPECT_EQ(tool.points[15], Point2());
    EXPECT_EQ(deform.name(), QStringLiteral("Move Deform Points"));
}

} // namespace
