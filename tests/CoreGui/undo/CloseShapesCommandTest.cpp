#include "undo/CloseShapesCommand.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "CoreGui/undo/UndoFixture.h"

#include <gtest/gtest.h>

namespace {

class CloseShapesCommandTest : public UndoFixture
{
protected:
    // An open square outline of side 10 at x whose end stops `gap` mm short of its start.
    PathShape* openSquare(float x, float gap, int id)
    {
        auto* p = tagged(pathfix::polyline({{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, gap}}, false).release(),
                         id, 0);
        document->AddShape(p, true);
        return p;
    }
};

} // namespace

TEST_F(CloseShapesCommandTest, ClosesTheGapsWithinTheDistanceInOneUndoStep)
{
    PathShape* tiny = openSquare(0, 0.01f, 1);
    PathShape* small = openSquare(20, 0.2f, 2);
    PathShape* wide = openSquare(40, 2.0f, 3);
    const DocumentSnapshot before = snap();
    ShapeCloser closer;
    closer.inputs = {tiny, small, wide};

    ASSERT_TRUE(closeShapes(closer, 0.25f, false, document.get()));
    EXPECT_EQ(closeShapesReport(closer), QStringLiteral("Found 3 open shapes, closed 2 shapes, 1 remain"));
    ASSERT_EQ(closer.replacements.size(), 3);
    EXPECT_EQ(closer.replacements[2], nullptr);
    const QList<Shape*> shapes = documentShapes();
    ASSERT_EQ(shapes.size(), 3);
    EXPECT_EQ(shapes[0], closer.replacements[0]);
    EXPECT_EQ(shapes[1], closer.replacements[1]);
    EXPECT_EQ(shapes[2], wide);
    EXPECT_TRUE(closer.replacements[0]->IsClosed());
    EXPECT_TRUE(closer.replacements[1]->IsClosed());
    // The 0.2 mm gap is bridged by a line, so the outline still covers the whole square.
    EXPECT_NEAR(std::abs(closer.replacements[1]->SignedArea()), 100.0f, 1e-3f);
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Close Shapes"));

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(CloseShapesCommandTest, NothingWithinTheDistanceChangesNothing)
{
    PathShape* wide = openSquare(0, 2.0f, 1);
    const DocumentSnapshot before = snap();
    ShapeCloser closer;
    closer.inputs = {wide};
    EXPECT_FALSE(closeShapes(closer, 0.25f, false, document.get()));
    EXPECT_EQ(closeShapesReport(closer), QStringLiteral("Found 1 open shapes, closed 0 shapes, 1 remain"));
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());

    ShapeCloser none;
    EXPECT_FALSE(closeShapes(none, 1.0f, false, document.get()));
    EXPECT_EQ(none.triedCount, 0u);
}

TEST_F(CloseShapesCommandTest, DistanceZeroClosesOnlyEndsThatAlreadyMeet)
{
    PathShape* meeting = openSquare(0, 0.0f, 1);
    PathShape* near = openSquare(20, 0.0001f, 2);
    ShapeCloser closer;
    closer.inputs = {meeting, near};
    ASSERT_TRUE(closeShapes(closer, 0.0f, false, document.get()));
    EXPECT_EQ(closer.closedCount, 1u);
    EXPECT_NE(closer.replacements[0], nullptr);
    EXPECT_EQ(closer.replacements[1], nullptr);
}

TEST_F(CloseShapesCommandTest, TransformedInputBecomesAClosedPathWithTheTransformBaked)
{
    PathShape* moved = openSquare(0, 0.1f, 1);
    XForm m;
    m.rotate(0.5f);
    m.translate({30, 40});
    moved->SetTransform(m);
    const Point2 worldCorner = m.map({10, 10});
    ShapeCloser closer;
    closer.inputs = {moved};
    ASSERT_TRUE(closeShapes(closer, 0.25f, true, document.get()));
    PathShape* closed = closer.replacements[0];
    EXPECT_TRUE(closed->transform.isIdentity());
    EXPECT_TRUE(closed->IsClosed());
    bool found = false;
    for (const PathVert& v : closed->verts.items())
        found |= std::hypot(v.vx - worldCorner.x, v.vy - worldCorner.y) < 1e-4f;
    EXPECT_TRUE(found) << "corners sit where the transformed input's were";
}
