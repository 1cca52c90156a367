#include "app/ShapeWindowFixture.h"

#include "commands/ShapeDialogCommands.h"

#include "prefs/Preferences.h"

#include "shapes/GroupShape.h"

namespace {

using OffsetFinish = ShapeWindowFixture;

TEST_F(OffsetFinish, OneEntryAddsTheOutlineDeletesTheOriginalsAndSelectsTheResult)
{
    Preferences& prefs = *globalPreferences();
    prefs.OffsetDirection = 0;
    prefs.OffsetDistance = 2.0f;
    prefs.OffsetDeleteOriginals = true;
    prefs.OffsetSelectOutput = true;
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(50, 0, 10, 10);
    select({a, b});
    const DocumentSnapshot before = snap();

    finalizeOffset(*window);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Offset shapes"));
    ASSERT_EQ(windowParts(*window).selectedShapes().size(), 1);
    Shape* result = windowParts(*window).selectedShapes().first();
    EXPECT_FALSE(doc().ContainsShape(a));
    EXPECT_FALSE(doc().ContainsShape(b));
    EXPECT_TRUE(doc().ContainsShape(result));
    EXPECT_TRUE(boundsAre(result, {-2, -2, 64, 14}, 0.05f));

    // Undo gives back the shapes, their places and the selection.
    expectUndoRestores(before);
}

TEST_F(OffsetFinish, BothWaysGivesTwoOutlinesAndNothingGivesNoStep)
{
    Preferences& prefs = *globalPreferences();
    prefs.OffsetDirection = 2;
    prefs.OffsetDistance = 2.0f;
    prefs.OffsetDeleteOriginals = false;
    prefs.OffsetSelectOutput = true;
    RectShape* a = addRect(0, 0, 20, 20);
    select({a});
    finalizeOffset(*window);
    ASSERT_EQ(windowParts(*window).selectedShapes().size(), 2);
    EXPECT_TRUE(boundsAre(windowParts(*window).selectedShapes().at(0), {2, 2, 16, 16}, 0.05f));
    EXPECT_TRUE(boundsAre(windowParts(*window).selectedShapes().at(1), {-2, -2, 24, 24}, 0.05f));
    EXPECT_TRUE(doc().ContainsShape(a));

    // Inward by more than half the size leaves nothing: no step.
    undoHistory().clear();
    prefs.OffsetDirection = 1;
    prefs.OffsetDistance = 15.0f;
    select({a});
    finalizeOffset(*window);
    EXPECT_FALSE(undoHistory().canUndo());
}

} // namespace
