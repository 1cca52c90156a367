#include "dialogs/EditTextDialog.h"

#include "CoreGui/undo/UndoFixture.h"
#include "context/ProjectSession.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoDeleteShapes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {
class EditTextDialogTest : public UndoFixture
{
public:
    EditTextDialogTest()
    {
        // What the dialog announces, as the codes of the events it replaced.
        QObject::connect(&project, &ProjectSession::selectionChanged, [this] { announced << LE_SelectionChanged; });
        QObject::connect(&project, &ProjectSession::repaintRequested, [this] { announced << LE_Repaint; });
    }
    TextShape* newText(const QString& text)
    {
        auto* shape = new TextShape;
        shape->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        shape->cutSetting = layerSettingAt(0, false);
        shape->SetText(text);
        return shape;
    }
    // A text in the document, as the edit-text command finds it.
    TextShape* textInDocument(const QString& text)
    {
        TextShape* shape = newText(text);
        doc().AddShape(shape, true);
        return shape;
    }
    static QTextEdit* editOf(EditTextDialog& dialog) { return dialog.findChild<QTextEdit*>("textEdit"); }
    static QTimer* timerOf(EditTextDialog& dialog) { return dialog.findChild<QTimer*>(); }
    // Shows the dialog as the main window does (modeless) and types at the end.
    static void open(EditTextDialog& dialog)
    {
        dialog.show();
        editOf(dialog)->moveCursor(QTextCursor::End);
    }
    ProjectSession project; // the program's: the fixture's current document
    QVector<int> announced;

    QVector<int> repaintsAndSelections(int times)
    {
        QVector<int> codes;
        for (int i = 0; i < times; ++i)
            codes << LE_SelectionChanged << LE_Repaint;
        return codes;
    }
};
} // namespace

TEST_F(EditTextDialogTest, EveryKeystrokePreviewsAndAPauseRenders)
{
    setInteractiveDragActive(false);
    TextShape* shape = textInDocument("Arc");
    EditTextDialog dialog(project);
    dialog.setShape(shape);
    EXPECT_EQ(dialog.windowTitle(), "Edit Text Shape");
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(dialog.startingText(), "Arc");
    ASSERT_NE(dialog.savedCopy(), nullptr);
    EXPECT_EQ(dialog.savedCopy()->text, "Arc");
    EXPECT_EQ(editOf(dialog)->toPlainText(), "Arc");
    EXPECT_TRUE(announced.isEmpty()); // loading the text is no edit
    open(dialog);

    QTest::keyClicks(editOf(dialog), "h2o");
    EXPECT_EQ(shape->text, "Arch2o");
    EXPECT_EQ(announced, repaintsAndSelections(3));
    EXPECT_TRUE(interactiveDragActive());
    ASSERT_TRUE(timerOf(dialog)->isActive());
    EXPECT_EQ(timerOf(dialog)->interval(), EditTextDialog::renderDelayMs);

    announced.clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "renderTimerFired")); // the pause
    EXPECT_EQ(announced, repaintsAndSelections(1));
    EXPECT_FALSE(interactiveDragActive());
    EXPECT_FALSE(timerOf(dialog)->isActive());
    EXPECT_EQ(shape->text, editOf(dialog)->toPlainText());
    EXPECT_EQ(dialog.shape(), shape);
    EXPECT_EQ(dialog.savedCopy()->text, "Arc"); // the copy keeps the starting state
}

TEST_F(EditTextDialogTest, TabIsNeitherTypedNorAFocusMove)
{
    TextShape* shape = textInDocument("A");
    EditTextDialog dialog(project);
    dialog.setShape(shape);
    open(dialog);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    editOf(dialog)->setFocus();

    QTest::keyClick(editOf(dialog), Qt::Key_Tab);
    EXPECT_EQ(editOf(dialog)->toPlainText(), "A");
    EXPECT_TRUE(editOf(dialog)->hasFocus());

    QTest::keyClick(editOf(dialog), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(editOf(dialog)->hasFocus()); // Shift+Tab still moves the focus
    EXPECT_EQ(shape->text, "A");
}

TEST_F(EditTextDialogTest, ClosingRestoresTheInteractiveFlag)
{
    for (const bool before : {false, true}) {
        setInteractiveDragActive(before);
        TextShape* shape = textInDocument("A");
        {
            EditTextDialog dialog(project);
            dialog.setShape(shape);
            open(dialog);
            QTest::keyClicks(editOf(dialog), "b");
            ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "renderTimerFired"));
            EXPECT_FALSE(interactiveDragActive());
        }
        EXPECT_EQ(interactiveDragActive(), before);
    }
}

namespace {
// How the edited text leaves the document while the dialog is open; the
// shape is freed afterwards (its command dropped, its document deleted).
struct RemovalCase {
    const char* name;
    std::function<TextShape*(EditTextDialogTest&)> arrange;
    std::function<void(EditTextDialogTest&, TextShape*)> remove;
    std::function<void(EditTextDialogTest&)> free;
};

void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditTextDialogRemoval : public EditTextDialogTest, public ::testing::WithParamInterface<RemovalCase>
{
};

void dropHistory(EditTextDialogTest&)
{
    undoHistory().clear();
}

const RemovalCase removalCases[] = {
    {"UndoOfItsAddition",
     [](EditTextDialogTest& t) {
         TextShape* shape = t.newText("Gone");
         undoHistory().push(new UndoAddNewShapes(&t.doc(), shape, nullptr, false));
         return shape;
     },
     [](EditTextDialogTest&, TextShape*) { undoHistory().undo(); }, dropHistory},
    {"Deleted", [](EditTextDialogTest& t) { return t.textInDocument("Gone"); },
     [](EditTextDialogTest& t, TextShape* shape) { undoHistory().push(new UndoDeleteShapes(&t.doc(), shape)); },
     dropHistory},
    {"GroupDeleted",
     [](EditTextDialogTest& t) {
         TextShape* shape = t.textInDocument("Gone");
         t.group(7, {shape, t.path(8)});
         return shape;
     },
     [](EditTextDialogTest& t, TextShape*) {
         undoHistory().push(new UndoDeleteShapes(&t.doc(), t.doc().FirstShape())); // the group
     },
     dropHistory},
    {"ProjectReplaced", [](EditTextDialogTest& t) { return t.textInDocument("Gone"); },
     [](EditTextDialogTest& t, TextShape*) {
         auto replacement = std::make_unique<ProjectDocument>();
         setCurrentDocument(replacement.get());
         std::swap(t.document, replacement);
         sendLaserEvent(LE_ProjectReplaced);
         replacement.reset(); // the old project and its shapes
     },
     [](EditTextDialogTest&) {}},
    {"ProjectReplacedByTheProgram", [](EditTextDialogTest& t) { return t.textInDocument("Gone"); },
     [](EditTextDialogTest& t, TextShape*) {
         auto replacement = std::make_unique<ProjectDocument>();
         setCurrentDocument(replacement.get());
         std::swap(t.document, replacement);
         emit t.project.projectReplaced(); // as the project files announce it
         replacement.reset();
     },
     [](EditTextDialogTest&) {}},
};
} // namespace

TEST_P(EditTextDialogRemoval, RejectsAndNeverTouchesTheShapeAgain)
{
    const RemovalCase& c = GetParam();
    TextShape* shape = c.arrange(*this);
    EditTextDialog dialog(project);
    dialog.setShape(shape);
    open(dialog);
    QTest::keyClicks(editOf(dialog), "x");
    ASSERT_EQ(dialog.shape(), shape);
    ASSERT_TRUE(timerOf(dialog)->isActive());
    QSignalSpy finished(&dialog, &QDialog::finished);

    c.remove(*this, shape);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    EXPECT_EQ(dialog.shape(), nullptr); // nothing for the owner to restore
    EXPECT_FALSE(timerOf(dialog)->isActive());

    c.free(*this); // the shape's memory is gone now (the sanitizer watches)
    announced.clear();
    QTest::keyClicks(editOf(dialog), "yz");
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "renderTimerFired"));
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(finished.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, EditTextDialogRemoval, ::testing::ValuesIn(removalCases),
                         [](const auto& info) { return std::string(info.param.name); });
