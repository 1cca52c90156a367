// Text commands: what the applied state looks like, how they merge, and that
// undo and redo give back exactly the state before and after.

#include "CoreGui/shapes/text/TextFixture.h"

#include "shapes/BarCodeShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoApplyPathToText.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoBakeVariableText.h"
#include "undo/UndoChangeTextBend.h"
#include "undo/UndoChangeTextProperty.h"
#include "undo/UndoChangeTextString.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoEditTextShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoRemoveBackupPath.h"
#include "undo/UndoWindowHooks.h"
#include "shapes/text/VariableTextEval.h"

#include <cmath>

namespace {

using UndoTextCommandsTest = TextUndoFixture;

quint32 entries()
{
    return undoHistory().undoList().count;
}

TEST_F(UndoTextCommandsTest, HeightChangesOfTheSameTextsMergeAndUndoToEachOwnHeight)
{
    TextShape* a = text(1, "A");
    TextShape* b = text(2, "B");
    a->height = 4.0f;
    b->height = 6.0f;
    undoHistory().push(new UndoChangeTextProperty({a, b}, 10.0f, UndoChangeTextProperty::Height));
    undoHistory().push(new UndoChangeTextProperty({a, b}, 12.0f, UndoChangeTextProperty::Height));
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Set text height"));
    EXPECT_EQ(a->height, 12.0f);
    undoHistory().undo();
    EXPECT_EQ(a->height, 4.0f);
    EXPECT_EQ(b->height, 6.0f);
    undoHistory().redo();
    EXPECT_EQ(b->height, 12.0f);
}

TEST_F(UndoTextCommandsTest, PropertyChangesOfOtherTextsOrFlagsStaySeparate)
{
    TextShape* a = text(1, "A");
    TextShape* b = text(2, "B");
    undoHistory().push(new UndoChangeTextProperty({a, b}, 10.0f, UndoChangeTextProperty::Height));
    undoHistory().push(new UndoChangeTextProperty({a}, 12.0f, UndoChangeTextProperty::Height));
    EXPECT_EQ(entries(), 2u);
    undoHistory().push(new UndoChangeTextProperty({a}, true, UndoChangeTextProperty::Bold));
    undoHistory().push(new UndoChangeTextProperty({a}, false, UndoChangeTextProperty::Bold));
    EXPECT_EQ(entries(), 4u);
    undoHistory().push(new UndoChangeTextProperty({a}, 3.0f, UndoChangeTextProperty::LetterSpacing));
    EXPECT_EQ(entries(), 5u); // another kind
}

TEST_F(UndoTextCommandsTest, FlagUndoGivesEveryTextItsOwnFormerValue)
{
    TextShape* a = text(1, "A");
    TextShape* b = text(2, "B");
    a->italic = true;
    b->italic = false;
    UndoChangeTextProperty cmd({a, b}, true, UndoChangeTextProperty::Italic);
    EXPECT_TRUE(a->italic && b->italic);
    cmd.undo();
    EXPECT_TRUE(a->italic);
    EXPECT_FALSE(b->italic);
}

TEST_F(UndoTextCommandsTest, FontChangeOffersTheFontAndMergesWithTheNextFont)
{
    TextShape* a = text(1, "A");
    const QString family = a->font.family;
    QStringList offered;
    setUndoRecentFontSink([&](const TextFont& f) { offered.append(f.family); });
    TextFont first = a->font;
    first.family = QStringLiteral("Serif A");
    TextFont second = a->font;
    second.family = QStringLiteral("Serif B");
    undoHistory().push(new UndoChangeTextProperty({a}, first));
    undoHistory().push(new UndoChangeTextProperty({a}, second));
    setUndoRecentFontSink({});
    EXPECT_EQ(offered, (QStringList{"Serif A", "Serif B"}));
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(a->font.family, QStringLiteral("Serif B"));
    undoHistory().undo();
    EXPECT_EQ(a->font.family, family);
}

TEST_F(UndoTextCommandsTest, BendDragMergesOnlyOnTheSameText)
{
    TextShape* a = text(1, "A");
    TextShape* b = text(2, "B");
    undoHistory().push(new UndoChangeTextBend(a, true, Point2(0, 30)));
    undoHistory().push(new UndoChangeTextBend(a, true, Point2(0, 40)));
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Set text bend"));
    // Merging b's bend into a's entry would leave a's bend without an undo.
    undoHistory().push(new UndoChangeTextBend(b, false, Point2(0, 5)));
    EXPECT_EQ(entries(), 2u);
    undoHistory().undo();
    undoHistory().undo();
    EXPECT_FALSE(a->bendEnabled);
    EXPECT_EQ(a->bendPX, 100.0f);
    EXPECT_EQ(a->bendPY, 0.0f);
}

TEST_F(UndoTextCommandsTest, DeletingAnEmptiedTextFoldsItsStringEdit)
{
    TextShape* t = text(1, "Hello");
    undoHistory().push(new UndoChangeTextString(t, QStringLiteral("  ")));
    EXPECT_EQ(t->text, QStringLiteral("  "));
    undoHistory().push(new UndoDeleteShapes(&doc(), t));
    EXPECT_EQ(entries(), 1u);
    undoHistory().undo();
    EXPECT_TRUE(doc().ContainsShape(t));
    EXPECT_EQ(t->text, QStringLiteral("Hello"));
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(UndoTextCommandsTest, PathToTextKeepsOnlyTheOffsetAndTakesThePathFromAnotherText)
{
    PathShape* p = path(1);
    TextShape* other = text(2, "Other");
    attachShape(&doc(), other, p);
    TextShape* t = text(3, "Text");
    XForm rotated;
    rotated.rotate(30.0f);
    rotated.scale(2.0f);
    rotated.dx = 30.0f;
    rotated.dy = 40.0f;
    t->SetTransform(rotated);
    const DocumentSnapshot before = snap();

    UndoApplyPathToText cmd(&doc(), t, p);
    const DocumentSnapshot after = snap();
    EXPECT_EQ(t->transform, XForm(Point2(30.0f, 40.0f)));
    EXPECT_EQ(attachedShapeOf(t), p);
    EXPECT_EQ(attachmentOwnerOf(p), t);
    EXPECT_EQ(attachedShapeOf(other), nullptr); // one path follows one text
    cmd.undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(attachedShapeOf(other), p);
    EXPECT_EQ(t->transform, rotated);
    cmd.redo();
    EXPECT_EQ(snap(), after);
}

TEST_F(UndoTextCommandsTest, BakingFixesShownValuesAndLeavesPlainTextAlone)
{
    variableText().current = 41;
    TextShape* serial = text(1, "No. 0ddd");
    serial->evalMode = VariableTextSerial;
    serial->variableOffset = 1;
    TextShape* plain = text(2, "000d");
    auto* code = tagged(new BarCodeShape, 3, 0);
    code->content = "dd";
    code->textEval = VariableTextSerial;
    doc().AddShape(code, true);

    UndoBakeVariableText cmd({serial, plain, code});
    EXPECT_FALSE(appStartupRecord().evaluateVariableText);
    EXPECT_EQ(serial->text, QStringLiteral("No. 042"));
    EXPECT_EQ(serial->evalMode, 0);
    EXPECT_EQ(code->content, QByteArray("41"));
    EXPECT_EQ(code->textEval, 0);
    EXPECT_EQ(plain->text, QStringLiteral("000d"));
    cmd.undo();
    EXPECT_EQ(serial->text, QStringLiteral("No. 0ddd"));
    EXPECT_EQ(serial->evalMode, int(VariableTextSerial));
    EXPECT_EQ(code->content, QByteArray("dd"));
    EXPECT_EQ(code->textEval, int(VariableTextSerial));
    cmd.redo();
    EXPECT_EQ(serial->text, QStringLiteral("No. 042"));
}

TEST_F(UndoTextCommandsTest, ConvertToTextDropsTheStoredOutlineUntilUndone)
{
    TextShape* t = text(1, "Gone");
    t->useBackupPath = true;
    t->backupPath.reset(groupfix::square(0, 0, 5));
    PathShape* stored = t->backupPath.get();
    t->missingFontName = QStringLiteral("Lost Font");
    t->missingFontFlags = 4;
    {
        UndoRemoveBackupPath cmd(t);
        EXPECT_FALSE(t->useBackupPath);
        EXPECT_FALSE(t->backupPath);
        EXPECT_TRUE(t->missingFontName.isEmpty());
        cmd.undo();
        EXPECT_EQ(t->backupPath.get(), stored);
        EXPECT_TRUE(t->useBackupPath);
        EXPECT_EQ(t->missingFontName, QStringLiteral("Lost Font"));
        EXPECT_EQ(t->missingFontFlags, 4);
        cmd.redo();
    } // destroyed applied: frees the outline (the sanitizer sees a leak otherwise)
    EXPECT_FALSE(t->backupPath);
}

TEST_F(UndoTextCommandsTest, EditTextShapeSwapsWholeStates)
{
    TextShape* t = text(1, "Before");
    TextShape edited;
    edited.CopyFrom(*t);
    edited.SetText(QStringLiteral("After"));
    edited.height = 7.0f;
    events.clear();
    UndoEditTextShape cmd(t, edited);
    EXPECT_EQ(events.codes(), (QVector<int>{LE_SelectionChanged, LE_ShapesAddedRemoved, LE_Repaint}));
    EXPECT_EQ(t->text, QStringLiteral("After"));
    EXPECT_EQ(t->height, 7.0f);
    cmd.undo();
    EXPECT_EQ(t->text, QStringLiteral("Before"));
    EXPECT_EQ(t->height, 10.0f);
}

} // namespace
