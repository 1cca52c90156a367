// Virtual array commands: what the applied state must look like (the round
// trips, and freeing an array taken out, are in UndoRoundTripTest).

#include "CoreGui/undo/UndoFixture.h"

#include "undo/UndoDuplicateArray.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoHistory.h"

namespace {

using UndoEditArrayTest = UndoFixture;

TEST_F(UndoEditArrayTest, CreatingLinksTheSourcesAndUndoUnlinksThem)
{
    PathShape* s = path(1);
    auto* a = tagged(new ArrayShape, 2, -1);
    a->sources = {s};
    undoHistory().push(new UndoEditArray(&doc(), a));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Array"));
    EXPECT_TRUE(doc().ContainsShape(a));
    EXPECT_EQ(s->arrayUser, a);
    undoHistory().undo();
    EXPECT_FALSE(doc().ContainsShape(a));
    EXPECT_FALSE(s->arrayUser);
}

TEST_F(UndoEditArrayTest, RemovingEverySourceTakesTheArrayOutUntilUndo)
{
    PathShape* s1 = path(1);
    PathShape* s2 = path(2);
    ArrayShape* a = array(3, {s1, s2});
    PathShape* last = path(4);
    undoHistory().push(new UndoEditArray(&doc(), a, {s2, s1}, true));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Remove Array Shapes"));
    EXPECT_FALSE(doc().ContainsShape(a));
    EXPECT_TRUE(doc().ContainsShape(s1)); // sources stay plain shapes
    EXPECT_FALSE(s1->arrayUser);
    undoHistory().undo();
    EXPECT_EQ(a->next, last); // back where it stood
    EXPECT_EQ(a->sources, (QList<Shape*>{s1, s2}));
    EXPECT_EQ(s2->arrayUser, a);
}

TEST_F(UndoEditArrayTest, AddingPassesOverShapesOfAnotherArray)
{
    ArrayShape* a = array(2, {path(1)});
    PathShape* other = path(3);
    ArrayShape* b = array(4, {other});
    undoHistory().push(new UndoEditArray(&doc(), a, {other}, false));
    EXPECT_EQ(other->arrayUser, b);
    undoHistory().undo();
    EXPECT_EQ(other->arrayUser, b);
    EXPECT_EQ(b->sources, QList<Shape*>{other});
}

TEST_F(UndoEditArrayTest, ParametersAndPlacementsFollowEachStep)
{
    ArrayShape* a = array(2, {path(1)});
    const int before = int(a->Placements().value(0).size());
    ArrayParams p = a->params;
    p.numCols = 5;
    p.rowSpace = 9.0f;
    undoHistory().push(new UndoEditArray(&doc(), a, p));
    EXPECT_EQ(a->params.numCols, 5);
    EXPECT_EQ(a->Placements().value(0).size(), 5);
    undoHistory().undo();
    EXPECT_EQ(a->params.numCols, 3);
    EXPECT_EQ(a->params.rowSpace, 5.0f);
    EXPECT_EQ(a->Placements().value(0).size(), before);
}

TEST_F(UndoEditArrayTest, DuplicateBringsBackTheSameCopiesAndArray)
{
    PathShape* s = path(1);
    ArrayShape* a = array(2, {s});
    auto* cmd = new UndoDuplicateArray(&doc(), a);
    ArrayShape* made = cmd->newArray();
    undoHistory().push(cmd);
    ASSERT_EQ(made->sources.size(), 1);
    Shape* copy = made->sources.first();
    EXPECT_NE(copy, s);
    EXPECT_EQ(copy->arrayUser, made);
    EXPECT_EQ(made->params.numCols, 3);
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{copy});
    undoHistory().undo();
    EXPECT_FALSE(doc().ContainsShape(made));
    EXPECT_FALSE(doc().ContainsShape(copy));
    undoHistory().redo();
    EXPECT_TRUE(doc().ContainsShape(made));
    EXPECT_EQ(made->sources, QList<Shape*>{copy});
    EXPECT_EQ(copy->arrayUser, made);
}

} // namespace
