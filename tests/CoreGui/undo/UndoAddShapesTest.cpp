// Adding, pasting, duplicating, importing and replacing shapes: what the
// applied state must look like (the round trips are in UndoRoundTripTest).

#include "CoreGui/undo/UndoFixture.h"

#include "undo/UndoAddNewShapes.h"
#include "undo/UndoDuplicateShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoPasteShapes.h"
#include "undo/UndoReplaceShapes.h"

namespace {

using UndoAddShapesTest = UndoFixture;

TEST_F(UndoAddShapesTest, PasteMakesUnlockedMovedCopiesLinkedAmongThemselves)
{
    PathShape* p = path(1);
    auto* t = textOn(p, 2);
    t->stateFlags |= Shape::Locked;
    PathShape* other = path(3);
    select({other});
    events.clear();

    auto* paste = new UndoPasteShapes(&doc(), {t}, Point2(5.0f, 7.0f));
    const QList<Shape*> copies = paste->copies();
    undoHistory().push(paste);

    ASSERT_EQ(copies.size(), 2); // the text brought its path along
    auto* textCopy = static_cast<groupfix::TextOnPath*>(copies[0]);
    Shape* pathCopy = copies[1];
    EXPECT_FALSE(textCopy->stateFlags & Shape::Locked);
    EXPECT_EQ(textCopy->transform.dx, t->transform.dx + 5.0f);
    EXPECT_EQ(textCopy->transform.dy, t->transform.dy + 7.0f);
    EXPECT_EQ(textCopy->path, pathCopy);
    EXPECT_EQ(pathCopy->attachedOwner, textCopy);
    EXPECT_EQ(doc().LinkedShape(textCopy), pathCopy);
    EXPECT_EQ(doc().LinkedShape(t), p);
    EXPECT_EQ(selection.list.shapes, copies);
    EXPECT_EQ(events.codes().mid(0, 3), (QVector<int>{LE_SelectionChanged, LE_LayerListChanged, LE_ShapesAddedRemoved}));

    // Undo gives back the selection of the paste, not the one of the undo.
    select({p});
    undoHistory().undo();
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{other});
    EXPECT_FALSE(doc().LinkedShape(textCopy));
    undoHistory().redo();
    EXPECT_EQ(selection.list.shapes, copies);
}

TEST_F(UndoAddShapesTest, DuplicateSelectsCopiesThenTheOriginalsAgain)
{
    PathShape* p = path(1);
    p->stateFlags |= Shape::Locked;
    auto* dup = new UndoDuplicateShapes(&doc(), {p});
    const QList<Shape*> copies = dup->copies();
    undoHistory().push(dup);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_FALSE(copies[0]->stateFlags & Shape::Locked);
    EXPECT_EQ(copies[0]->transform, p->transform);
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 2);
    undoHistory().undo();
    EXPECT_EQ(selection.list.shapes, QList<Shape*>{p});
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 1);
}

TEST_F(UndoAddShapesTest, AddNewShapesAnnouncesLayersOnlyWhenAsked)
{
    for (const bool announce : {false, true}) {
        undoHistory().push(new UndoAddNewShapes(&doc(), path(1, 0, false), nullptr, announce));
        events.clear();
        undoHistory().undo();
        undoHistory().redo();
        const QVector<int> seen = events.codes();
        EXPECT_EQ(seen.count(LE_ShapesAddedRemoved), 2);
        EXPECT_EQ(seen.count(LE_LayerListChanged), announce ? 2 : 0);
    }
}

TEST_F(UndoAddShapesTest, ShapeNamingAnArrayLeavesItOnUndoAndReturnsOnRedo)
{
    ArrayShape* a = array(2, {path(1)});
    PathShape* fresh = path(3, 0, false);
    fresh->arrayUser = a;
    undoHistory().push(new UndoAddNewShapes(&doc(), fresh, nullptr, false));
    EXPECT_TRUE(a->sources.contains(fresh));
    undoHistory().undo();
    EXPECT_FALSE(a->sources.contains(fresh));
    EXPECT_EQ(fresh->arrayUser, a); // kept, so redo finds the array
    undoHistory().redo();
    EXPECT_TRUE(a->sources.contains(fresh));
}

TEST_F(UndoAddShapesTest, ImportEntersAttachmentsInsideGroupsInTheLinkMap)
{
    PathShape* p = path(1, 0, false);
    auto* t = textOn(p, 2, 0, false);
    doc().UnlinkShape(p);
    GroupShape* g = group(3, {p, t}, false);
    undoHistory().push(new UndoImportShape(&doc(), g, QStringLiteral("Import file"), false, nullptr));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Import file"));
    EXPECT_EQ(doc().LinkedShape(t), p);
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 2);
    undoHistory().undo();
    EXPECT_FALSE(doc().LinkedShape(t));
    EXPECT_EQ(layerSettingAt(0, false)->useCount, 0);
}

TEST_F(UndoAddShapesTest, ReplacementTakesPlaceSelectionArrayAndAttachment)
{
    PathShape* first = path(1);
    PathShape* old = path(2);
    PathShape* last = path(3);
    auto* t = textOn(old, 4);
    ArrayShape* a = array(5, {old});
    select({first, old, last});
    PathShape* replacement = path(12, 0, false);

    undoHistory().push(new UndoReplaceShapes(&doc(), {old}, {replacement}, QStringLiteral("Close Path")));
    EXPECT_EQ(first->next, replacement);
    EXPECT_EQ(replacement->next, last);
    EXPECT_EQ(selection.list.shapes, (QList<Shape*>{first, replacement, last}));
    EXPECT_FALSE(old->stateFlags & Shape::Selected);
    EXPECT_EQ(a->sources, QList<Shape*>{replacement});
    EXPECT_EQ(replacement->arrayUser, a);
    // The text follows the replacement, in the shapes and in the link map.
    EXPECT_EQ(t->path, replacement);
    EXPECT_EQ(replacement->attachedOwner, t);
    EXPECT_TRUE(replacement->stateFlags & Shape::Attached);
    EXPECT_FALSE(old->stateFlags & Shape::Attached);
    EXPECT_EQ(doc().LinkedShape(t), replacement);
    EXPECT_FALSE(doc().LinkedShape(old));

    undoHistory().undo();
    EXPECT_EQ(t->path, old);
    EXPECT_EQ(doc().LinkedShape(t), old);
    EXPECT_EQ(selection.list.shapes, (QList<Shape*>{first, old, last}));
}

} // namespace
