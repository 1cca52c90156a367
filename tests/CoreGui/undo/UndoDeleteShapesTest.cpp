// Deleting shapes: what the deleted state must look like (the round trips
// are in UndoRoundTripTest).

#include "CoreGui/undo/UndoFixture.h"

#include "undo/UndoDeleteListOfShapes.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"

namespace {

using UndoDeleteShapesTest = UndoFixture;

TEST_F(UndoDeleteShapesTest, LockedShapesStayAndTheRestLeavesDocumentAndSelection)
{
    PathShape* a = path(1, 0);
    PathShape* locked = path(2, 0);
    locked->stateFlags |= Shape::Locked;
    PathShape* last = path(3, 5);
    layerSettingAt(5, false)->priority = 3;
    select({a, locked, last});

    undoHistory().push(new UndoDeleteShapes(&doc(), {a, locked, last}, false));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Delete selection"));
    EXPECT_EQ(doc().AllShapes(true), QList<Shape*>{locked});
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{locked});
    EXPECT_EQ(layerSettingAt(5, false)->priority, -1); // its last shape went
    undoHistory().undo();
    EXPECT_EQ(layerSettingAt(5, false)->priority, 3);
    EXPECT_EQ(selection.list.shapes, (QList<Shape*>{locked, last, a})); // put back last to first
}

TEST_F(UndoDeleteShapesTest, DeletingAPathDetachesTheTextThatFollowsIt)
{
    PathShape* p = path(1);
    auto* t = textOn(p, 2);
    undoHistory().push(new UndoDeleteShapes(&doc(), p));
    EXPECT_FALSE(t->path);
    EXPECT_FALSE(t->stateFlags & Shape::HasAttachment);
    EXPECT_FALSE(doc().LinkedShape(t));
    undoHistory().undo();
    EXPECT_EQ(t->path, p);
    EXPECT_EQ(doc().LinkedShape(t), p);
}

// Links of shapes inside a deleted group are undone as well: nothing outside
// may point at a shape that left the document.
TEST_F(UndoDeleteShapesTest, DeletingAGroupReleasesTheLinksOfItsDescendants)
{
    PathShape* inner = path(1);
    PathShape* source = path(2);
    ArrayShape* a = array(3, {source, path(4)});
    GroupShape* g = group(5, {inner, source});
    auto* t = textOn(inner, 6);

    undoHistory().push(new UndoDeleteShapes(&doc(), g));
    EXPECT_FALSE(t->path);
    EXPECT_FALSE(doc().LinkedShape(t));
    EXPECT_FALSE(a->sources.contains(source));
    EXPECT_FALSE(source->arrayUser);
    undoHistory().undo();
    EXPECT_EQ(t->path, inner);
    EXPECT_EQ(a->sources.first(), source);
    EXPECT_EQ(source->arrayUser, a);
}

TEST_F(UndoDeleteShapesTest, DeletingTheOnlySourceTakesTheArrayOutToo)
{
    PathShape* only = path(1);
    ArrayShape* a = array(2, {only});
    undoHistory().push(new UndoDeleteShapes(&doc(), only));
    EXPECT_FALSE(doc().ContainsShape(a));
    undoHistory().undo();
    EXPECT_TRUE(doc().ContainsShape(a));
    EXPECT_EQ(a->sources, QList<Shape*>{only});
}

// Stands for the text-string command: it empties a text's string.
class EmptyTextEdit : public UndoNode, public UndoTextStringEdit
{
public:
    EmptyTextEdit(Shape* text, QString* string) : text(text), string(string), old(*string) { string->clear(); }
    QString name() const override { return QStringLiteral("Edit text"); }
    void undo() override { *string = old; }
    void redo() override { string->clear(); }
    int typeId() const override { return UndoType_ChangeTextString; }
    Shape* editedText() const override { return text; }
    QString newText() const override { return QStringLiteral("  "); }

    Shape* text;
    QString* string;
    QString old;
};

TEST_F(UndoDeleteShapesTest, DeletingAnEmptiedTextFoldsTheEditIntoOneEntry)
{
    PathShape* text = path(1);
    QString string = QStringLiteral("Hello");
    undoHistory().push(new EmptyTextEdit(text, &string));
    undoHistory().push(new UndoDeleteShapes(&doc(), text));
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(string, QStringLiteral("Hello")); // the edit was undone when folded in
    undoHistory().undo();
    EXPECT_TRUE(doc().ContainsShape(text));
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(UndoDeleteShapesTest, ListDeletionRemovesGroupsLeftEmpty)
{
    PathShape* c1 = path(1);
    PathShape* c2 = path(2);
    GroupShape* inner = group(3, {c1, c2}, false);
    GroupShape* outer = group(4, {inner});
    PathShape* stays = path(5);
    select({outer});
    undoHistory().push(new UndoDeleteListOfShapes(&doc(), {c1, c2}));
    EXPECT_EQ(doc().AllShapes(true), QList<Shape*>{stays});
    EXPECT_TRUE(selection.list.isEmpty());
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 1);
    undoHistory().undo();
    EXPECT_EQ(doc().AllShapes(true), (QList<Shape*>{outer, inner, c1, c2, stays}));
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{outer});
}

} // namespace

// The document answers membership from its own record: deleting shapes from
// the head, the middle and the tail, then undoing and redoing, must keep the
// drawing order and what the document says it holds in step.
TEST_F(UndoDeleteShapesTest, UndoAndRedoKeepTheDrawingOrderAndMembership)
{
    QList<Shape*> all;
    for (int i = 0; i < 7; ++i)
        all.append(path(i + 1));
    const QList<Shape*> gone{all[0], all[3], all[4], all[6]};
    const QList<Shape*> kept{all[1], all[2], all[5]};

    undoHistory().push(new UndoDeleteShapes(&doc(), gone, false));
    EXPECT_EQ(doc().AllShapes(true), kept);
    for (Shape* s : gone)
        EXPECT_FALSE(doc().ContainsShape(s));
    undoHistory().undo();
    EXPECT_EQ(doc().AllShapes(true), all);
    for (Shape* s : all)
        EXPECT_TRUE(doc().ContainsShape(s));
    EXPECT_EQ(doc().shapes.count, 7u);
    undoHistory().redo();
    EXPECT_EQ(doc().AllShapes(true), kept);
    EXPECT_FALSE(doc().ContainsShape(all[6]));
    EXPECT_EQ(doc().LastShape(), all[5]);
}
