#include "undo/TrimPathCommand.h"

#include "CoreGui/shapeops/ShapeOpsFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "base/UserQuestions.h"
#include "shapeops/SegmentPick.h"

#include <gtest/gtest.h>

namespace {

class TrimPathCommandTest : public UndoFixture
{
protected:
    void TearDown() override
    {
        setWarningMessageHandler(nullptr);
        UndoFixture::TearDown();
    }
    PathShape* add(PathShape* path)
    {
        document->AddShape(path, true);
        return path;
    }
    QList<Shape*> documentShapes() const
    {
        QList<Shape*> out;
        for (MinNode* n = document->shapes.head; n; n = n->next)
            out.append(static_cast<Shape*>(n));
        return out;
    }
    // A line along x from 0 to 30 crossed at x = 10 and x = 20.
    PathShape* crossedLine()
    {
        PathShape* line = add(opsfix::linePath({0, 0}, {30, 0}, 0));
        add(opsfix::linePath({10, -5}, {10, 5}, 0));
        add(opsfix::linePath({20, -5}, {20, 5}, 0));
        return line;
    }
    // Each undo and redo of the newest entry gives back the states exactly.
    void expectUndoRedo(const DocumentSnapshot& before, const DocumentSnapshot& after)
    {
        for (int round = 0; round < 2; ++round) {
            undoHistory().undo();
            EXPECT_EQ(snap(), before) << "undo, round " << round;
            undoHistory().redo();
            EXPECT_EQ(snap(), after) << "redo, round " << round;
        }
    }

    SegmentPick pick;
};

} // namespace

TEST_F(TrimPathCommandTest, MiddleOfALineCrossedTwiceLeavesTwoPaths)
{
    PathShape* line = crossedLine();
    select({line});
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(pickSegment(pick, doc(), line, 0, 0.5f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), true, false));
    const QList<Shape*> shapes = documentShapes();
    ASSERT_EQ(shapes.size(), 4);
    EXPECT_FALSE(shapes.contains(line));
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Trim Path"));
    // The remains take the picked shape's place in the selection.
    const QList<Shape*> selected = selection.selectedShapes();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_NEAR(selected[0]->Bounds().w + selected[1]->Bounds().w, 20.0, 1e-4);
    expectUndoRedo(before, snap());
}

// Trimming the inner corner of each of two overlapping squares, with
// joining, leaves one closed outline.
TEST_F(TrimPathCommandTest, InnerStretchesOfTwoOverlappingSquaresLeaveOneOutline)
{
    PathShape* a = add(opsfix::rectPath(0, 0, 20, 20, 0));
    PathShape* b = add(opsfix::rectPath(10, 10, 20, 20, 0));
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(pickSegment(pick, doc(), a, 1, 0.75f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), true, false));
    ASSERT_TRUE(pickSegment(pick, doc(), b, 3, 0.75f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), true, false));

    const QList<Shape*> shapes = documentShapes();
    ASSERT_EQ(shapes.size(), 1);
    auto* outline = static_cast<PathShape*>(shapes.first());
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_NEAR(std::abs(outline->SignedArea()), 400.0 + 400.0 - 100.0, 1e-3);
    const DocumentSnapshot after = snap();
    undoHistory().undo();
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    undoHistory().redo();
    undoHistory().redo();
    EXPECT_EQ(snap(), after);
}

TEST_F(TrimPathCommandTest, WithoutJoiningTheRemainsStayApart)
{
    PathShape* a = add(opsfix::rectPath(0, 0, 20, 20, 0));
    PathShape* b = add(opsfix::rectPath(10, 10, 20, 20, 0));
    ASSERT_TRUE(pickSegment(pick, doc(), a, 1, 0.75f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), false, false));
    ASSERT_TRUE(pickSegment(pick, doc(), b, 3, 0.75f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), false, false));
    EXPECT_EQ(documentShapes().size(), 2);
}

TEST_F(TrimPathCommandTest, MovingToTheSameLayerAsksFirst)
{
    PathShape* line = crossedLine();
    currentLayerIndex() = 0;
    QStringList asked;
    bool answer = false;
    setWarningMessageHandler([&](const QString& title, const QString&, bool askYesNo, bool defaultYes) {
        EXPECT_TRUE(askYesNo);
        EXPECT_TRUE(defaultYes);
        asked.append(title);
        return answer;
    });
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(pickSegment(pick, doc(), line, 0, 0.5f));
    EXPECT_FALSE(applySegmentPick(pick, doc(), false, true));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Cut segment to new layer")});
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());

    answer = true;
    EXPECT_TRUE(applySegmentPick(pick, doc(), false, true));
    EXPECT_EQ(documentShapes().size(), 5); // two crossing lines, two remains, the stretch
}

TEST_F(TrimPathCommandTest, StretchMovesToTheCurrentLayer)
{
    PathShape* line = crossedLine();
    select({line});
    currentLayerIndex() = 2;
    setWarningMessageHandler([](const QString&, const QString&, bool, bool) {
        ADD_FAILURE() << "no question for another layer";
        return false;
    });
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(pickSegment(pick, doc(), line, 0, 0.5f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), true, true));
    QList<Shape*> moved;
    QList<Shape*> rest;
    for (Shape* s : documentShapes()) {
        if (s->cutSetting == layerSettingAt(2, false))
            moved.append(s);
        else if (s->Bounds().h == 0.0f)
            rest.append(s);
    }
    ASSERT_EQ(moved.size(), 1);
    EXPECT_NEAR(moved.first()->Bounds().x, 10.0, 1e-4);
    EXPECT_NEAR(moved.first()->Bounds().w, 10.0, 1e-4);
    EXPECT_EQ(rest.size(), 2);
    EXPECT_EQ(selection.selectedShapes().size(), 2); // the remains, as the picked line was selected
    expectUndoRedo(before, snap());
}

// A stretch from the open start of a curve to a crossing moves with its
// true shape: the curve is split only at the crossing.
TEST_F(TrimPathCommandTest, MovedStretchFromAnOpenStartKeepsItsCurve)
{
    auto* arc = new PathShape;
    arc->verts.append(PathVert({0, 0}, {0, 10}, {1, 0}));
    arc->verts.append(PathVert({20, 0}, {1, 0}, {20, 10}));
    arc->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    arc->cutSetting = layerSettingAt(0, false);
    add(arc);
    add(opsfix::linePath({15, -5}, {15, 20}, 0));
    currentLayerIndex() = 2;
    ASSERT_TRUE(pickSegment(pick, doc(), arc, 0, 0.2f));
    ASSERT_TRUE(applySegmentPick(pick, doc(), false, true));
    QList<Shape*> moved;
    for (Shape* s : documentShapes())
        if (s->cutSetting == layerSettingAt(2, false))
            moved.append(s);
    ASSERT_EQ(moved.size(), 1);
    auto* piece = static_cast<PathShape*>(moved.first());
    ASSERT_EQ(piece->prims.size(), 1);
    // The piece starts at the arc's start, leaving it vertically as the arc does.
    const PathVert& start = piece->verts[piece->prims[0].p0];
    EXPECT_NEAR(start.vx, 0.0, 1e-4);
    EXPECT_NEAR(start.vy, 0.0, 1e-4);
    EXPECT_NEAR(start.c0x, 0.0, 1e-3);
    EXPECT_GT(start.c0y, 0.0f);
    EXPECT_NEAR(piece->Bounds().x + piece->Bounds().w, 15.0, 1e-3);
}
