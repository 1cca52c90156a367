#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "base/LaserEvent.h"

#include <gtest/gtest.h>

using WorkspaceExtentsTest = GlobalStateFixture;

TEST_F(WorkspaceExtentsTest, SelectingADeviceSetsBothSizes)
{
    EventRecorder mainWindow;
    WorkspaceExtents& ws = workspaceExtents();
    EXPECT_EQ(ws.workAreaSize, Point2());
    ws.originX = 5; // left over from an earlier device

    ws.setWorkAreaSize({600, 400});
    ws.setActiveAreaSize({600, 400});
    EXPECT_EQ(mainWindow.codes(), (QVector<int>{LE_WorkspaceOriginChanged, LE_WorkspaceSizeChanged}));
    EXPECT_EQ(ws.workAreaSize, Point2(600, 400));
    EXPECT_EQ(ws.activeAreaSize, Point2(600, 400));
    EXPECT_EQ(ws.activeSize, Point2(600, 400));
    EXPECT_EQ(ws.originX, 0.0);
    EXPECT_EQ(ws.originY, 0.0);
}

TEST_F(WorkspaceExtentsTest, WorkAreaAloneLeavesActiveArea)
{
    workspaceExtents().setActiveAreaSize({300, 200});
    EventRecorder mainWindow;
    workspaceExtents().setWorkAreaSize({900, 600});
    EXPECT_EQ(mainWindow.codes(), QVector<int>{LE_WorkspaceOriginChanged});
    EXPECT_EQ(workspaceExtents().activeSize, Point2(300, 200));
    EXPECT_EQ(workspaceExtents().workAreaSize, Point2(900, 600));
}

TEST_F(WorkspaceExtentsTest, ResetGivesAFreshRecord)
{
    workspaceExtents().setWorkAreaSize({1, 2});
    resetAppStartupRecord();
    EXPECT_EQ(workspaceExtents().workAreaSize, Point2());
}
