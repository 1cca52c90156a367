// Closing paths, rounding corners and converting shapes to paths: the changed
// geometry, and undo and redo giving back exactly the state before and after.

#include "CoreGui/shapes/path/PathEditFixture.h"
#include "CoreGui/shapes/text/TextFixture.h"

#include "undo/UndoAttachment.h"
#include "undo/UndoClosePath.h"
#include "undo/UndoConvertToPath.h"
#include "undo/UndoFilletCorner.h"
#include "undo/UndoGenerateTangentCircle.h"
#include "undo/UndoHistory.h"
#include "undo/UndoRemoveFillet.h"
#include "undo/UndoWindowHooks.h"
#include "shapes/text/VariableTextEval.h"

namespace {

using UndoPathStructureTest = TextUndoFixture;

TEST_F(UndoPathStructureTest, CloseJoinsANearEndAndStopsTheScan)
{
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10.0005f}, {0, 10}, {0, 0.2f}}});
    p->StartV = 4;
    const PathState before = PathState::of(*p);
    UndoClosePath cmd(p, 0.5f);
    EXPECT_TRUE(cmd.changed());
    EXPECT_EQ(p->StartV, 3); // still the same vertex after the renumbering
    ASSERT_EQ(p->verts.size(), 5);
    EXPECT_EQ(p->prims.size(), 4);
    EXPECT_EQ(p->prims.at(1), PathPrim(PathPrim::Line, 1, 2)); // now ends at the second piece's start
    EXPECT_EQ(p->verts.at(2).pos(), Point2(10, 10.0005f));
    EXPECT_EQ(p->verts.at(4).pos(), Point2(0, 0.2f)); // the second gap stays open
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathStructureTest, CloseBridgesAGapThenJoinsAtTheWrap)
{
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10.2f}, {0, 10}, {0, 0.0005f}}});
    const PathState before = PathState::of(*p);
    UndoClosePath cmd(p, 0.5f);
    ASSERT_EQ(p->prims.size(), 5);
    EXPECT_EQ(p->prims.at(2), PathPrim(PathPrim::Line, 2, 3)); // the bridge
    EXPECT_EQ(p->verts.size(), 5);
    EXPECT_EQ(p->prims.at(4), PathPrim(PathPrim::Line, 4, 0)); // joined into the first start
    EXPECT_TRUE(p->IsClosed());
    expectPathRoundTrip(p, cmd, before);
}

TEST_F(UndoPathStructureTest, CloseMeasuresEachChainAgainstItsOwnStart)
{
    // A closed square stays; the open piece ending 0.3 from its own start closes.
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                                      {{100, 0}, {110, 0}, {110, 10}, {100, 0.3f}}});
    const PathState before = PathState::of(*p);
    UndoClosePath cmd(p, 0.5f);
    ASSERT_EQ(p->prims.size(), 8);
    EXPECT_EQ(p->prims.at(7), PathPrim(PathPrim::Line, 7, 4));
    expectPathRoundTrip(p, cmd, before);

    // Far-apart ends followed by a square starting near the open piece's start.
    PathShape* q = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0.3f}, {-10, 0.3f}, {-10, 10}, {0, 0.3f}}});
    const PathState untouched = PathState::of(*q);
    UndoClosePath nothing(q, 0.5f);
    EXPECT_FALSE(nothing.changed());
    EXPECT_EQ(PathState::of(*q), untouched);
}

TEST_F(UndoPathStructureTest, FilletAddsASmoothArcAndRemovingItRestoresTheCorner)
{
    PathShape* p = piecesPath(*this, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
    const PathState square = PathState::of(*p);
    const QList<Point2> arc{{8, 0}, {9, 0}, {9.5f, 0.2f}, {9.6f, 0.4f}, {9.6f, 0.4f}, {9.8f, 0.5f}, {10, 1}, {10, 2}};
    UndoFilletCorner fillet(p, 0, arc);
    ASSERT_EQ(p->verts.size(), 6);
    ASSERT_EQ(p->prims.size(), 6);
    EXPECT_EQ(p->prims.at(1), PathPrim(PathPrim::Bezier, 1, 2));
    EXPECT_EQ(p->prims.at(2), PathPrim(PathPrim::Bezier, 2, 3));
    EXPECT_EQ(p->prims.at(3), PathPrim(PathPrim::Line, 3, 4));
    EXPECT_EQ(p->verts.at(1), PathVert(Point2(8, 0), Point2(9, 0), Point2(1, 0)));
    EXPECT_EQ(p->verts.at(2), PathVert(Point2(9.6f, 0.4f), Point2(9.8f, 0.5f), Point2(9.5f, 0.2f), true));
    EXPECT_EQ(p->verts.at(3), PathVert(Point2(10, 2), Point2(1, 0), Point2(10, 1)));
    expectPathRoundTrip(p, fillet, square);
    fillet.redo();

    const PathState rounded = PathState::of(*p);
    UndoRemoveFillet unfillet(p, 0, 3);
    ASSERT_EQ(p->prims.size(), 4);
    ASSERT_EQ(p->verts.size(), 4);
    EXPECT_EQ(p->verts.at(p->prims.at(0).p1).pos(), Point2(10, 0));
    EXPECT_EQ(p->prims.at(1).p0, p->prims.at(0).p1);
    expectPathRoundTrip(p, unfillet, rounded);

    unfillet.undo();
    UndoRemoveFillet parallel(p, 0, 4); // the bottom and top lines
    EXPECT_EQ(PathState::of(*p), rounded);
}

TEST_F(UndoPathStructureTest, ThreeLettersBecomeThreePathsInTheTextsPlace)
{
    PathShape* before = path(1);
    TextShape* t = text(2, "LTI");
    PathShape* after = path(3);
    select({before, t});
    const DocumentSnapshot start = snap();

    UndoConvertToPath cmd(&doc(), t);
    const QList<PathShape*> made = cmd.newPaths();
    ASSERT_EQ(made.size(), 3);
    const QList<Shape*> order = doc().AllShapes(true);
    EXPECT_EQ(order, (QList<Shape*>{before, made[2], made[1], made[0], after}));
    EXPECT_EQ(selection.list.shapes, (QList<Shape*>{before, made[0], made[1], made[2]}));
    EXPECT_FALSE(doc().ContainsShape(t));
    for (PathShape* p : made)
        EXPECT_EQ(p->cutSetting, t->cutSetting);
    const DocumentSnapshot converted = snap();
    cmd.undo();
    EXPECT_EQ(snap(), start);
    cmd.redo();
    EXPECT_EQ(snap(), converted);
    cmd.undo();
}

TEST_F(UndoPathStructureTest, ConvertingAnUnselectedTextSelectsNothing)
{
    TextShape* t = text(1, "I");
    UndoConvertToPath cmd(&doc(), t);
    EXPECT_EQ(cmd.newPaths().size(), 1);
    EXPECT_TRUE(selection.list.shapes.isEmpty());
}

TEST_F(UndoPathStructureTest, ConvertingATextsPathMovesTheTextOntoTheNewPath)
{
    PathShape* p = path(1);
    TextShape* t = text(2, "On");
    attachShape(&doc(), t, p);
    const DocumentSnapshot start = snap();
    UndoConvertToPath cmd(&doc(), p);
    ASSERT_EQ(cmd.newPaths().size(), 1);
    EXPECT_EQ(attachedShapeOf(t), cmd.newPaths().first());
    EXPECT_EQ(attachmentOwnerOf(cmd.newPaths().first()), t);
    const DocumentSnapshot converted = snap();
    cmd.undo();
    EXPECT_EQ(snap(), start);
    EXPECT_EQ(attachedShapeOf(t), p);
    cmd.redo();
    EXPECT_EQ(snap(), converted);
}

TEST_F(UndoPathStructureTest, ConvertingATextOnAPathLeavesThePathBehind)
{
    PathShape* p = path(1);
    TextShape* t = text(2, "I");
    attachShape(&doc(), t, p);
    const DocumentSnapshot start = snap();
    UndoConvertToPath cmd(&doc(), t);
    EXPECT_EQ(attachmentOwnerOf(p), nullptr);
    EXPECT_TRUE(doc().ContainsShape(p));
    cmd.undo();
    EXPECT_EQ(snap(), start);
}

TEST_F(UndoPathStructureTest, SerialTextConvertsAsShownAndShowsItsTemplateAfterwards)
{
    variableText().current = 11;
    TextShape* t = text(1, "0dd");
    t->evalMode = VariableTextSerial;
    UndoConvertToPath cmd(&doc(), t);
    EXPECT_EQ(cmd.newPaths().size(), 2); // "11"; the template "0dd" would give six outlines
    EXPECT_FALSE(appStartupRecord().evaluateVariableText);
    EXPECT_EQ(t->DisplayText(), QStringLiteral("0dd"));
}

TEST_F(UndoPathStructureTest, ShapesWithoutAnOutlineAreLeftAlone)
{
    GroupShape* g = group(2, {path(1)});
    const DocumentSnapshot start = snap();
    UndoConvertToPath cmd(&doc(), g);
    EXPECT_FALSE(cmd.changed());
    EXPECT_EQ(snap(), start);
    cmd.undo();
    cmd.redo();
    EXPECT_EQ(snap(), start);
}

TEST_F(UndoPathStructureTest, TangentCircleMarkSwitchesTools)
{
    QList<int> tools;
    setUndoToolSelector([&](int tool) { tools.append(tool); });
    undoHistory().push(new UndoGenerateTangentCircle);
    EXPECT_TRUE(tools.isEmpty()); // the tool is already running
    undoHistory().undo();
    undoHistory().redo();
    setUndoToolSelector({});
    EXPECT_EQ(tools, (QList<int>{1, 26}));
    EXPECT_TRUE(undoHistory().removeTopOfType(UndoType_GenerateTangentCircle));
}

} // namespace
