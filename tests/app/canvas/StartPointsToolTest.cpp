#include "CanvasFixture.h"

#include "canvas/StartPointsTool.h"
#include "canvas/ToolId.h"

#include "shapes/path/PathShape.h"

namespace {

using StartPoints = CanvasFixture;

struct PathStart {
    qint32 vertex;
    qint32 direction;
    bool operator==(const PathStart&) const = default;
};

PathStart startOf(Shape* shape)
{
    return {shape->GetPath()->StartV, shape->GetPath()->Direction};
}

int vertexAt(Shape* shape, const Point2& p)
{
    const PathShape* path = shape->GetPath();
    for (qsizetype i = 0; i < path->verts.size(); ++i)
        if ((shape->GetWorldTransform().map(path->verts.at(i).pos()) - p).length() < 1e-3f)
            return int(i);
    return -1;
}

// A rectangle from (20, 20) to (60, 50): a click near a corner makes it the
// start, Shift and a click reverses the cut, Ctrl and a click resets both;
// the marker follows, and each click undoes on its own.
TEST_F(StartPoints, ClicksMoveTheStartFlipTheDirectionAndResetWithUndo)
{
    Shape* rect = draw(Tool_Rectangle, {20, 20}, {60, 50});
    const QString drawn = undoHistory().undoText();
    ASSERT_TRUE(canvas->setToolMode(Tool_StartPoints));
    const int corner = vertexAt(rect, {60, 50});
    ASSERT_GE(corner, 0);
    const PathStart initial = startOf(rect);
    EXPECT_EQ(initial, (PathStart{-1, 0}));

    click(at(59.5, 50));
    EXPECT_EQ(startOf(rect), (PathStart{corner, 0}));
    EXPECT_EQ(undoHistory().undoText(), "Set start point");
    Point2 forwardAt;
    Point2 forwardHeading;
    ASSERT_TRUE(StartPointsTool::directionMarker(*rect, forwardAt, forwardHeading));

    click(at(40, 20), Qt::ShiftModifier);
    EXPECT_EQ(startOf(rect), (PathStart{corner, 1}));
    Point2 backAt;
    Point2 backHeading;
    ASSERT_TRUE(StartPointsTool::directionMarker(*rect, backAt, backHeading));
    // Both markers sit a twentieth along a side from the start corner, on
    // the two sides that meet there, pointing away from it.
    for (const auto& [at, heading] : {std::pair(forwardAt, forwardHeading), std::pair(backAt, backHeading)}) {
        const Point2 away = at - Point2(60, 50);
        EXPECT_TRUE(std::abs(away.length() - 1.5f) < 1e-3f || std::abs(away.length() - 2.0f) < 1e-3f)
            << away.length();
        EXPECT_NEAR(dot(heading, away), away.length(), 1e-3f);
    }
    EXPECT_GT((forwardAt - backAt).length(), 2.0f);
    canvas->repaint();

    click(at(40, 50), Qt::ControlModifier);
    EXPECT_EQ(startOf(rect), (PathStart{-1, 0}));
    click(at(40, 35)); // inside, off the outline: nothing
    EXPECT_EQ(startOf(rect), (PathStart{-1, 0}));

    const PathStart steps[] = {{corner, 1}, {corner, 0}, initial};
    for (const PathStart& expected : steps) {
        ASSERT_TRUE(canvas->undo());
        EXPECT_EQ(startOf(rect), expected);
    }
    EXPECT_EQ(undoHistory().undoText(), drawn);
    ASSERT_TRUE(canvas->redo());
    EXPECT_EQ(startOf(rect), (PathStart{corner, 0}));
}

} // namespace
