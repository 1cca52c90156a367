#include "undo/DockShapesCommand.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "RecordingProgress.h"
#include "base/CommandReport.h"
#include "device/WorkspaceExtents.h"
#include "geometry/OutputTolerance.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class DockShapesCommandTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        workspaceExtents().workAreaSize = {300, 200};
        setCommandReportHandler([this](CommandReportLevel, const QString& text) { reports.append(text); });
        setPreference("DockMoveAsGroup", false);
    }
    void TearDown() override
    {
        setCommandReportHandler({});
        UndoFixture::TearDown();
    }
    PathShape* box(float x, float y, float w, float h, int id)
    {
        auto* p = tagged(pathfix::polyline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true).release(), id, 0);
        document->AddShape(p, true);
        return p;
    }
    PathShape* add(std::unique_ptr<PathShape> p, int id)
    {
        PathShape* raw = tagged(p.release(), id, 0);
        document->AddShape(raw, true);
        return raw;
    }
    QStringList reports;
};

} // namespace

TEST_F(DockShapesCommandTest, TwoRectanglesDockedRightStopAtTheWallAndOnePaddingBeforeIt)
{
    setPreference("DockPadding", 2.0f);
    setPreference("DockEdgeBuffer", 5.0f);
    PathShape* left = box(10, 50, 20, 10, 1);
    PathShape* right = box(40, 52, 30, 10, 2);
    select({left, right});
    const DocumentSnapshot before = snap();

    ASSERT_TRUE(dockShapes({left, right}, DockDirection::Right, document.get()));
    const Rect2 r = right->Bounds(), l = left->Bounds();
    EXPECT_FLOAT_EQ(r.x + r.w, 300.0f - 5.0f - 2.0f);
    EXPECT_FLOAT_EQ(l.x + l.w, r.x - 2.0f);
    EXPECT_FLOAT_EQ(l.y, 50.0f) << "docking moves along x only";
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Docking 2 objects"), QStringLiteral("2 shapes docked")}));
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Dock Shapes"));
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

struct WallCase {
    DockDirection direction;
    Point2 expectedMin; // the box's minimum corner after docking
};

class DockWalls : public DockShapesCommandTest, public ::testing::WithParamInterface<WallCase>
{
};

TEST_P(DockWalls, SingleBoxStopsAtTheWallLessBufferAndPadding)
{
    setPreference("DockPadding", 1.0f);
    setPreference("DockEdgeBuffer", 4.0f);
    PathShape* b = box(100, 80, 20, 10, 1);
    ASSERT_TRUE(dockShapes({b}, GetParam().direction, document.get()));
    EXPECT_FLOAT_EQ(b->Bounds().x, GetParam().expectedMin.x);
    EXPECT_FLOAT_EQ(b->Bounds().y, GetParam().expectedMin.y);
}

INSTANTIATE_TEST_SUITE_P(Directions, DockWalls,
                         ::testing::Values(WallCase{DockDirection::Right, {275, 80}},
                                           WallCase{DockDirection::Left, {5, 80}},
                                           WallCase{DockDirection::Up, {100, 185}},
                                           WallCase{DockDirection::Down, {100, 5}}));

TEST_F(DockShapesCommandTest, CircleDockedDownTouchesASlopeWhereTheFlattenedOutlinesMeet)
{
    // Obstacle: a wedge under the slope y = x / 2.
    PathShape* wedge = add(pathfix::polyline({{0, 0}, {100, 0}, {100, 50}}, true), 1);
    PathShape* circle = add(pathfix::bezierCircle({50, 90}, 10), 2);
    ASSERT_TRUE(dockShapes({circle}, DockDirection::Down, document.get()));
    std::unique_ptr<PathShape> flat(circle->ToFlattenedPath(outputTolerance(), XForm()));
    float clearance = std::numeric_limits<float>::max();
    for (const PathVert& v : flat->verts.items())
        clearance = std::min(clearance, v.vy - v.vx / 2.0f);
    EXPECT_NEAR(clearance, 0.0f, 0.01f);
    EXPECT_GT(circle->Bounds().y, wedge->Bounds().y + 10.0f) << "not stopped by the bounding boxes";
}

TEST_F(DockShapesCommandTest, MoveAsGroupMakesOnlyTheFirstStep)
{
    setPreference("DockMoveAsGroup", true);
    PathShape* a = box(10, 10, 10, 10, 1);
    PathShape* b = box(50, 40, 10, 10, 2);
    ASSERT_TRUE(dockShapes({a, b}, DockDirection::Right, document.get()));
    EXPECT_FLOAT_EQ(b->Bounds().x + 10.0f, 300.0f);
    EXPECT_FLOAT_EQ(b->Bounds().x - a->Bounds().x, 40.0f) << "they keep their distance";
}

TEST_F(DockShapesCommandTest, InnerShapeMovesExactlyAsItsContainerAndObstaclesStopMovers)
{
    PathShape* outer = box(10, 10, 50, 50, 1);
    PathShape* inner = box(20, 20, 10, 10, 2);
    PathShape* wall = box(150, 0, 10, 200, 3); // not selected: an obstacle
    ASSERT_TRUE(dockShapes({outer, inner}, DockDirection::Right, document.get()));
    EXPECT_FLOAT_EQ(outer->Bounds().x + 50.0f, 150.0f);
    EXPECT_FLOAT_EQ(inner->Bounds().x - outer->Bounds().x, 10.0f);
    EXPECT_FLOAT_EQ(wall->Bounds().x, 150.0f);
}

TEST_F(DockShapesCommandTest, ShapeAlreadyInContactDoesNotMove)
{
    setPreference("DockPadding", 1.0f);
    box(50, 0, 10, 200, 1);
    PathShape* b = box(39.5f, 10, 10, 10, 2); // 0.5 mm from the obstacle
    EXPECT_FALSE(dockShapes({b}, DockDirection::Right, document.get()));
    EXPECT_FLOAT_EQ(b->Bounds().x, 39.5f);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(DockShapesCommandTest, CancelledDockingLeavesTheDocumentAndTheRedoListUnchanged)
{
    PathShape* a = box(10, 10, 10, 10, 1);
    PathShape* b = box(50, 40, 10, 10, 2);
    select({a, b});
    const DocumentSnapshot before = snap();
    for (const char* stage : {"Docking objects...", "Analyzing objects..."}) {
        reports.clear();
        RecordingProgressFactory progress;
        progress.cancelWhen = [stage](const ProgressRequest& r) { return r.label == QLatin1String(stage); };
        EXPECT_FALSE(dockShapes({a, b}, DockDirection::Right, document.get()));
        EXPECT_EQ(snap(), before) << stage;
        EXPECT_FALSE(undoHistory().canUndo());
        EXPECT_FALSE(undoHistory().canRedo()) << "no \"Redo Dock Shapes\"";
        EXPECT_EQ(reports.last(), QStringLiteral("Docking operation cancelled"));
    }
}

TEST_F(DockShapesCommandTest, OpenPathDocksWithEveryEdgeAndEmptySelectionDoesNothing)
{
    PathShape* hook = add(pathfix::polyline({{10, 10}, {30, 10}, {20, 30}}, false), 1);
    ASSERT_TRUE(dockShapes({hook}, DockDirection::Right, document.get()));
    EXPECT_FLOAT_EQ(hook->Bounds().x + hook->Bounds().w, 300.0f);
    EXPECT_FALSE(dockShapes({}, DockDirection::Right, document.get()));
}
