#include "CanvasFixture.h"

#include "canvas/TextTool.h"
#include "canvas/ToolId.h"

#include "shapes/path/PathShape.h"
#include "shapes/text/TextOutline.h"
#include "shapes/text/TextShape.h"

#include <QShortcut>
#include <QSignalSpy>

#include <cmath>

namespace {

class TextToolTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        prefs->DefaultFontName = QStringLiteral("DejaVu Sans");
        prefs->DefaultFontHeight = 10.0f;
        // The canvas's own shortcuts act only while it has the focus.
        canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(canvas.get()));
        canvas->setFocus();
    }

    TextTool* tool() const { return dynamic_cast<TextTool*>(canvas->currentTool()); }
    TextShape* lastText() { return dynamic_cast<TextShape*>(doc().LastShape()); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(canvas.get(), k, modifiers);
    }
    // A text of the document in DejaVu Sans, 10 mm high, at (x, y).
    TextShape* addText(const QString& str, float x, float y)
    {
        auto* text = new TextShape;
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->cutSetting = layerSettingAt(0, false);
        text->SetText(str);
        text->transform.translate({x, y});
        text->invalidate();
        doc().AddShape(text, true);
        return text;
    }
    // The widget pixel just inside the text's bounds, at the given fraction of its width.
    QPoint inside(TextShape* text, float fraction)
    {
        const Rect2& b = text->Bounds();
        return at(b.x + b.w * fraction, b.y + b.h / 2);
    }
};

// A user places a text, types "Hello", moves the caret and inserts in the
// middle, at the start and deletes at the end; each run is one step, and
// every step undoes and redoes to the same document.
TEST_F(TextToolTest, TypesMovesTheCaretAndStepsBackThroughEachRun)
{
    QList<DocumentSnapshot> states{snap()};
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    click(at(50.25, 50.25)); // the grid takes it to (50, 50)
    ASSERT_TRUE(tool()->isEditing());
    EXPECT_EQ(doc().ShapeCount(), 0) << "a placed text enters the document with its first character";

    QTest::keyClicks(canvas.get(), QStringLiteral("Hello"));
    TextShape* text = lastText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(text->text, QStringLiteral("Hello"));
    EXPECT_FLOAT_EQ(text->height, 10.0f);
    EXPECT_EQ(text->font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text->transform.dx, 50.0f);
    EXPECT_EQ(text->transform.dy, 50.0f);
    EXPECT_EQ(selection.selectedShapes(), QList<Shape*>{text});
    EXPECT_EQ(undoHistory().undoList().count, 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Text"));
    EXPECT_EQ(tool()->caretIndex(), 5);
    states.append(snap());

    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(tool()->caretIndex(), 3);
    QTest::keyClicks(canvas.get(), QStringLiteral("p!"));
    EXPECT_EQ(text->text, QStringLiteral("Help!lo"));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Edit Text"));
    states.append(snap());

    key(Qt::Key_Home);
    QTest::keyClicks(canvas.get(), QStringLiteral("Oh "));
    EXPECT_EQ(text->text, QStringLiteral("Oh Help!lo"));
    states.append(snap());

    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text->text, QStringLiteral("Oh Help!"));
    EXPECT_EQ(tool()->caretIndex(), 8);
    states.append(snap());
    EXPECT_EQ(undoHistory().undoList().count, 4) << "one step per typing run";

    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(canvas->undo()) << "undo to state " << i;
        EXPECT_EQ(snap(), states[i]) << "undo to state " << i;
        if (i > 0) {
            EXPECT_TRUE(tool()->isEditing()) << "the tool's own steps keep the text in editing";
        }
    }
    EXPECT_FALSE(tool()->isEditing());
    for (qsizetype i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(canvas->redo()) << "redo to state " << i;
        EXPECT_EQ(snap(), states[i]) << "redo to state " << i;
    }
}

// The caret follows the laid-out glyphs: each typed letter moves it right by
// that letter's advance, along the baseline; Shift+arrows select and typing
// replaces the selection.
TEST_F(TextToolTest, CaretFollowsTheGlyphsAndTypingReplacesTheSelection)
{
    TextShape* text = addText(QStringLiteral("Birch"), 20, 100);
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    click(inside(text, 0.99f));
    ASSERT_EQ(tool()->editedText(), text);
    EXPECT_EQ(tool()->caretIndex(), 5);
    double lastX = -1e9;
    for (int i = 0; i <= 5; ++i) {
        const QLineF caret = TextTool::caretLine(*text, i);
        EXPECT_GT(caret.x1(), lastX) << i;
        EXPECT_DOUBLE_EQ(caret.x1(), caret.x2()) << "upright" << i;
        EXPECT_GT(caret.y2(), caret.y1()) << "from the baseline up";
        lastX = caret.x1();
    }
    EXPECT_NEAR(TextTool::caretLine(*text, 0).x1(), text->Bounds().x, 1.0);
    EXPECT_NEAR(TextTool::caretLine(*text, 5).x1(), text->Bounds().x + text->Bounds().w, 1.0);

    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(tool()->selectionStart(), 2);
    EXPECT_EQ(tool()->selectionEnd(), 5);
    QTest::keyClicks(canvas.get(), QStringLiteral("g"));
    EXPECT_EQ(text->text, QStringLiteral("Big"));

    // A click near the first letter puts the caret before it; a drag selects.
    click(inside(text, 0.01f));
    EXPECT_EQ(tool()->caretIndex(), 0);
    drag(inside(text, 0.01f), inside(text, 0.99f));
    EXPECT_EQ(tool()->selectionStart(), 0);
    EXPECT_EQ(tool()->selectionEnd(), 3);
    key(Qt::Key_Delete);
    EXPECT_EQ(text->text, QString());
}

// Bent and right-to-left texts place the caret on their own layout.
TEST_F(TextToolTest, CaretOfBentAndRightToLeftTexts)
{
    TextShape* text = addText(QStringLiteral("WIDE TEXT"), 0, 0);
    text->bendEnabled = true;
    text->bendDistort = true;
    text->bendPX = 30;
    text->bendPY = 8;
    text->invalidate();
    text->GetPath();
    ASSERT_TRUE(text->bendActive);
    const float r = (30.0f * 30.0f + 8.0f * 8.0f) / 16.0f;
    Point2 origin;
    float squeeze = 0;
    text->LineOrigin(text->text, 0, origin, squeeze);
    for (int index : {0, 4, 9}) {
        const QLineF caret = TextTool::caretLine(*text, index);
        const Point2 baseline{text->CaretPosition(index, false).x, origin.y};
        Point2 bent;
        bendPoint(baseline, {0, r}, std::fabs(r - origin.y), bent);
        EXPECT_NEAR(caret.x1(), bent.x, 1e-3) << index;
        EXPECT_NEAR(caret.y1(), bent.y, 1e-3) << index;
        // The caret lies along the radius through the bend centre.
        const QPointF along = caret.p2() - caret.p1();
        const QPointF toCentre = QPointF(0, r) - caret.p1();
        const double cross = along.x() * toCentre.y() - along.y() * toCentre.x();
        EXPECT_NEAR(cross / (std::hypot(along.x(), along.y()) * std::hypot(toCentre.x(), toCentre.y())), 0.0, 1e-4)
            << index;
    }

    // Along a path: upright on a horizontal line, one character further each.
    PathShape line;
    line.verts.edit() = {PathVert({0, -100}), PathVert({100, -100})};
    line.prims.edit() = {PathPrim(PathPrim::Line, 0, 1)};
    TextShape* along = addText(QStringLiteral("HHHH"), 0, 0);
    along->attachedPath = &line;
    along->alignV = 2; // the baseline on the path
    along->invalidate();
    double lastX = -1e9;
    for (int index = 0; index < 4; ++index) {
        const QLineF caret = TextTool::caretLine(*along, index);
        EXPECT_NEAR(caret.x1(), caret.x2(), 1e-4) << index;
        EXPECT_NEAR(std::min(caret.y1(), caret.y2()), -100.0, 1e-3) << index;
        EXPECT_GT(caret.x1(), lastX) << index;
        lastX = caret.x1();
    }
    along->attachedPath = nullptr;

    TextShape* rtl = addText(QStringLiteral("abc"), 0, -50);
    rtl->rightToLeft = true;
    rtl->invalidate();
    const double left = TextTool::caretLine(*rtl, 3).x1();
    const double right = TextTool::caretLine(*rtl, 0).x1();
    EXPECT_GT(right, left) << "read from the right";
    EXPECT_GT(TextTool::caretLine(*rtl, 1).x1(), TextTool::caretLine(*rtl, 2).x1());
    EXPECT_NEAR(left, rtl->CaretPosition(0, true).x, 1e-3);
}

// Paste goes into the edited text at the caret as a step of its own, line
// ends as line feeds; without a text in editing the tool leaves it to the window.
TEST_F(TextToolTest, PasteInsertsAtTheCaret)
{
    TextShape* text = addText(QStringLiteral("Birch"), 20, 100);
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    EXPECT_FALSE(tool()->takePastedText(QStringLiteral("Oak")));
    click(inside(text, 0.01f));
    const DocumentSnapshot before = snap();
    EXPECT_TRUE(tool()->takePastedText(QStringLiteral("Oak\r\nAsh ")));
    EXPECT_EQ(text->text, QStringLiteral("Oak\nAsh Birch"));
    EXPECT_EQ(tool()->caretIndex(), 8);
    QTest::keyClicks(canvas.get(), QStringLiteral("!"));
    EXPECT_EQ(undoHistory().undoList().count, 2) << "the paste is not part of the typing after it";
    const DocumentSnapshot pasted = [&] {
        canvas->undo();
        return snap();
    }();
    EXPECT_EQ(text->text, QStringLiteral("Oak\nAsh Birch"));
    canvas->undo();
    EXPECT_EQ(snap(), before);
    canvas->redo();
    EXPECT_EQ(snap(), pasted);

    // Too much to lay out on a keystroke: refused, the text unchanged.
    EXPECT_TRUE(tool()->takePastedText(QString(20000, u'x')));
    EXPECT_EQ(text->text, QStringLiteral("Oak\nAsh Birch"));
}

// The text-editing switch is on from placing or opening a text until Esc, a
// tool change or the tool's end; a text left empty leaves no trace, and an
// existing text emptied is deleted in one step that undo takes back whole.
TEST_F(TextToolTest, EditingSwitchEscapeAndEmptiedTexts)
{
    QSignalSpy editing(canvas.get(), &EditWindow::textEditingChanged);
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    click(at(50, 50));
    ASSERT_EQ(editing.size(), 1);
    EXPECT_TRUE(editing.takeFirst().at(0).toBool());
    QTest::keyClicks(canvas.get(), QStringLiteral("ab"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Escape);
    ASSERT_EQ(editing.size(), 1);
    EXPECT_FALSE(editing.takeFirst().at(0).toBool());
    EXPECT_EQ(canvas->toolMode(), Tool_Text) << "the first Esc ends the editing only";
    EXPECT_EQ(doc().ShapeCount(), 0);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_FALSE(undoHistory().canRedo());
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->toolMode(), Tool_Select);

    TextShape* text = addText(QStringLiteral("Oak"), 20, 100);
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    click(inside(text, 0.99f));
    EXPECT_TRUE(editing.takeFirst().at(0).toBool());
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(text->text, QString());
    ASSERT_TRUE(canvas->setToolMode(Tool_Select));
    EXPECT_FALSE(editing.takeFirst().at(0).toBool());
    EXPECT_EQ(doc().ShapeCount(), 0);
    EXPECT_EQ(undoHistory().undoList().count, 1);
    canvas->undo();
    EXPECT_EQ(snap(), before);

    // Destroying the tool with a text in editing turns the switch off.
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    click(at(60, 60));
    EXPECT_TRUE(editing.takeFirst().at(0).toBool());
    canvas.reset();
    ASSERT_EQ(editing.size(), 1);
    EXPECT_FALSE(editing.takeFirst().at(0).toBool());
}

// The canvas's shortcuts act as ever until a text is in editing; then the
// typed keys, blanks and "," included, go into the text, while commands with
// Ctrl still reach the window.
TEST_F(TextToolTest, TypedKeysAreTheTextsOnlyWhileEditing)
{
    int commas = 0;
    int undos = 0;
    auto* comma = new QShortcut(QKeySequence(QStringLiteral(",")), canvas.get(), [&] { ++commas; });
    comma->setContext(Qt::WidgetShortcut);
    auto* undo = new QShortcut(QKeySequence::Undo, canvas.get(), [&] { ++undos; });
    undo->setContext(Qt::WidgetShortcut);
    ASSERT_TRUE(canvas->setToolMode(Tool_Text));
    QTest::keyClick(canvas.get(), ',');
    EXPECT_EQ(commas, 1);

    click(at(50, 50));
    QTest::keyClicks(canvas.get(), QStringLiteral("a, b"));
    EXPECT_EQ(commas, 1);
    ASSERT_NE(lastText(), nullptr);
    EXPECT_EQ(lastText()->text, QStringLiteral("a, b"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    key(Qt::Key_Escape);
    QTest::keyClick(canvas.get(), ',');
    EXPECT_EQ(commas, 2);
}

} // namespace
