#include "app/shapedialogs/ShapeDialogFixture.h"

#include "shapedialogs/OffsetDialog.h"

#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "base/DisplayUnits.h"
#include "shapes/GroupShape.h"
#include "widgets/QNumEntry.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class OffsetWindow : public ShapeDialogFixture
{
protected:
    void TearDown() override
    {
        designUnits().setMode(0);
        ShapeDialogFixture::TearDown();
    }
    OffsetDialog* openOffset()
    {
        auto* dialog = open<OffsetDialog>("actionOffset");
        EXPECT_NE(dialog, nullptr);
        // The first preview follows the dialog's set-up on a timer.
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->previewShapes().isEmpty(); }));
        }
        return dialog;
    }
    void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        control<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
        settle();
    }
};

TEST_F(OffsetWindow, CrossingShapesAreWarnedAboutFirstAndPreviewedOneByOne)
{
    prefs->OffsetDistance = 2.0f;
    RectShape* a = addRect(0, 0, 20, 20);
    RectShape* b = addRect(10, 10, 20, 20);
    select({a, b});
    OffsetDialog* dialog = openOffset();
    ASSERT_NE(dialog, nullptr);
    expectToolDialogSession();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Intersecting Shapes Detected")});
    EXPECT_EQ(warnedWithDialogOpen, QList<bool>{false}) << "the warning comes before the dialog";
    EXPECT_TRUE(dialog->overlapping());
    const QList<Shape*> preview = dialog->previewShapes();
    ASSERT_EQ(preview.size(), 1);
    auto* group = dynamic_cast<GroupShape*>(preview.first());
    ASSERT_NE(group, nullptr) << "each shape's offset on its own";
    EXPECT_EQ(group->children.count, 2);
    EXPECT_TRUE(doc().ContainsShape(group));
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("offset-dialog")));
    press(dialog, QDialogButtonBox::Cancel);

    // Nested shapes that do not cross: no warning, one merged outline.
    warnings.clear();
    RectShape* inner = addRect(60, 0, 10, 10);
    RectShape* outer = addRect(55, -5, 20, 20);
    select({inner, outer});
    dialog = openOffset();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(dialog->overlapping());
    press(dialog, QDialogButtonBox::Cancel);
}

TEST_F(OffsetWindow, BothWaysPreviewsTwoShapesAndCancelKeepsDocumentAndSettings)
{
    prefs->OffsetDirection = 0;
    prefs->OffsetDistance = 2.0f;
    RectShape* rect = addRect(0, 0, 20, 20);
    select({rect});
    startAutosave();
    const DocumentSnapshot before = snap();
    const int steps = undoSteps();
    OffsetDialog* dialog = openOffset();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->previewShapes().size(), 1);
    EXPECT_TRUE(boundsAre(dialog->previewShapes().first(), {-2, -2, 24, 24}, 0.1f));

    control<QRadioButton>(dialog, "rbBoth")->click();
    const QList<Shape*> both = dialog->previewShapes();
    ASSERT_EQ(both.size(), 2);
    for (Shape* s : both)
        EXPECT_TRUE(doc().ContainsShape(s));
    control<QRadioButton>(dialog, "rbOutward")->click();
    EXPECT_EQ(dialog->previewShapes().size(), 1);
    EXPECT_EQ(topShapes().size(), 2) << "both earlier previews left the document";

    control<QRadioButton>(dialog, "rbInward")->click();
    press(dialog, QDialogButtonBox::Cancel);
    expectSessionOver();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(prefs->OffsetDirection, 0);
    EXPECT_FLOAT_EQ(prefs->OffsetDistance, 2.0f);
}

TEST_F(OffsetWindow, OkRecordsOneStepThatUndoTakesBack)
{
    prefs->OffsetDistance = 2.0f;
    prefs->OffsetSelectOutput = true;
    RectShape* rect = addRect(0, 0, 20, 20);
    select({rect});
    const DocumentSnapshot before = snap();
    OffsetDialog* dialog = openOffset();
    ASSERT_NE(dialog, nullptr);
    control<QRadioButton>(dialog, "rbBoth")->click();
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(prefs->OffsetDirection, 2);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Offset shapes"));
    EXPECT_EQ(topShapes().size(), 3) << "the rectangle and its two offsets, no preview left";
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(OffsetWindow, InchDisplayShowsTheStoredDistanceInInches)
{
    prefs->OffsetDistance = 5.0f;
    designUnits().setMode(2);
    select({addRect(0, 0, 20, 20)});
    OffsetDialog* dialog = openOffset();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control<QNumEntry>(dialog, "sbDistance")->findChild<QLineEdit*>()->text(), QStringLiteral("0.1969"));
    press(dialog, QDialogButtonBox::Cancel);
}

TEST_F(OffsetWindow, CtrlAppliesTheStoredSettingsWithoutTheDialog)
{
    prefs->OffsetDirection = 0;
    prefs->OffsetDistance = 3.0f;
    RectShape* rect = addRect(0, 0, 20, 20);
    select({rect});
    QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
    runCommand("actionOffset");
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Offset")) << "one command: recorded under its own name";
    ASSERT_EQ(topShapes().size(), 2);
    EXPECT_TRUE(boundsAre(topShapes().last(), {-3, -3, 26, 26}, 0.05f));
}

// A shape with a point the offset engine cannot take (a rectangle wider than
// its range, as a damaged file's transform makes): the preview shows nothing,
// and OK says so in a warning box and changes neither the drawing nor the
// undo history, whether the shapes are offset together, one by one (they
// cross) or both ways.
TEST_F(OffsetWindow, OkOnShapesTheEngineRefusesWarnsAndChangesNothing)
{
    prefs->OffsetDistance = 2.0f;
    const QString crossing = QStringLiteral("Intersecting Shapes Detected");
    const struct {
        const char* label;
        float width;
        bool cross;
        const char* direction;
    } cases[] = {
        {"beyond the range", 2.0e6f, false, "rbOutward"},
        {"far beyond, both ways", 4.0e15f, false, "rbBoth"},
        {"crossing, one by one", 2.0e6f, true, "rbInward"},
    };
    float y = 0.0f; // each case's shapes apart from the earlier ones
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        select({addRect(0, y, c.width, 10), addRect(5, c.cross ? y + 5 : y + 30, 10, 10)});
        y += 100.0f;
        const DocumentSnapshot before = snap();
        const int steps = undoSteps();
        warnings.clear();
        auto* dialog = open<OffsetDialog>("actionOffset");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->overlapping(), c.cross);
        control<QRadioButton>(dialog, c.direction)->click();
        EXPECT_TRUE(dialog->previewShapes().isEmpty());
        EXPECT_EQ(warnings, c.cross ? QStringList{crossing} : QStringList{});
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
            press(dialog, QDialogButtonBox::Ok);
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Offset Shapes"));
            EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("too far away or not a number")));
        }
        expectSessionOver();
        EXPECT_EQ(snap(), before);
        EXPECT_EQ(undoSteps(), steps);
    }
}

} // namespace
