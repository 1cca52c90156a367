#include "CanvasFixture.h"

#include "ShellWindow.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "base/LaserEvent.h"
#include "dialogs/EditTextDialog.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {

using ToolSwitch = CanvasFixture;

TEST_F(ToolSwitch, EveryBuiltToolCanBeChosenAndOthersAreRefused)
{
    QSignalSpy changed(canvas.get(), &EditWindow::toolChanged);
    for (int id : {Tool_Rectangle, Tool_Ellipse, Tool_Triangle, Tool_Pentagon, Tool_Polygon, Tool_Octagon, Tool_Star,
                   Tool_DualStar, Tool_Pan, Tool_Select}) {
        ASSERT_TRUE(canvas->setToolMode(id)) << id;
        EXPECT_EQ(canvas->toolMode(), id);
        EXPECT_EQ(canvas->currentTool()->id(), id);
        EXPECT_EQ(changed.takeLast().at(0).toInt(), id);
    }
    // Tools still to come are refused, leaving the current one in place.
    EXPECT_FALSE(canvas->setToolMode(Tool_Text));
    EXPECT_EQ(canvas->toolMode(), Tool_Select);
    EXPECT_TRUE(changed.isEmpty());
}

// Tools 5 to 10 make the kinds their commands name, centred in the dragged box.
TEST_F(ToolSwitch, ShapeToolsMakeTheirKinds)
{
    const std::pair<int, ShapeKind> kinds[] = {{Tool_Triangle, ShapeKind::Polygon}, {Tool_Pentagon, ShapeKind::Polygon},
                                               {Tool_Polygon, ShapeKind::Polygon},  {Tool_Octagon, ShapeKind::Polygon},
                                               {Tool_Star, ShapeKind::Star},        {Tool_DualStar, ShapeKind::DualStar}};
    double x = 0;
    for (const auto& [tool, kind] : kinds) {
        ASSERT_TRUE(canvas->setToolMode(tool));
        drag(at(x, 60), at(x + 20, 80));
        Shape* made = doc().LastShape();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), kind) << tool;
        const Rect2& b = made->Bounds();
        EXPECT_NEAR(b.x + b.w / 2, x + 10, 1.5) << tool;
        EXPECT_LE(b.w, 20.001f) << tool;
        x += 30;
    }
    EXPECT_EQ(doc().ShapeCount(), 6);
}

TEST_F(ToolSwitch, ShiftDrawsEqualSidesAndControlFromTheCentre)
{
    canvas->setToolMode(Tool_Rectangle);
    drag(at(0, 0), at(30, 10), Qt::ShiftModifier);
    EXPECT_TRUE(boundsNear(doc().LastShape()->Bounds(), {0, 0, 30, 30}));
    drag(at(100, 50), at(110, 55), Qt::ControlModifier);
    EXPECT_TRUE(boundsNear(doc().LastShape()->Bounds(), {90, 45, 20, 10}));
    // A click is no shape.
    click(at(0, 100));
    EXPECT_EQ(doc().ShapeCount(), 2);
}

TEST_F(ToolSwitch, ShellWindowHostsTheCanvasAndReturnsToSelectionWhenAToolFinishes)
{
    canvas.reset();
    prefs->RevertToSelectModeAfterShape = true;
    ShellWindow window;
    EditWindow* hosted = window.canvas();
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(window.centralWidget(), hosted);
    EXPECT_EQ(hosted->objectName(), QStringLiteral("ewEdit"));
    EXPECT_EQ(editWindow(), hosted);
    EXPECT_EQ(hosted->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(hosted->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(hosted->hasMouseTracking());
    EXPECT_EQ(currentDocument(), &doc()); // the project installed by its owner stays

    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    hosted->setToolMode(Tool_Ellipse);
    const QPoint a = hosted->mapToWidget(QPointF(0, 0)).toPoint();
    const QPoint b = a + QPoint(40, -40);
    QTest::mousePress(hosted, Qt::LeftButton, {}, a);
    QTest::mouseMove(hosted, b);
    QTest::mouseRelease(hosted, Qt::LeftButton, {}, b);
    EXPECT_EQ(doc().ShapeCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hosted->toolMode() == Tool_Select; }));

    // Undo through the window's action.
    auto* undo = window.findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(doc().ShapeCount(), 0);
}

TEST_F(ToolSwitch, ShellWindowWithoutAProjectMakesItsOwn)
{
    canvas.reset();
    setUndoSelection(nullptr);
    setCurrentDocument(nullptr);
    {
        ShellWindow window;
        ASSERT_NE(currentDocument(), nullptr);
        EXPECT_NE(undoSelection(), nullptr);
        window.canvas()->setToolMode(Tool_Rectangle);
    }
    EXPECT_EQ(currentDocument(), nullptr);
    EXPECT_EQ(undoSelection(), nullptr);
    setCurrentDocument(&doc());
    setUndoSelection(&selection);
}

// Double-clicking a text in the selection tool opens the Edit Text dialog; the
// text changes live, Ok makes one undo step and Cancel puts the text back.
TEST_F(ToolSwitch, DoubleClickOnATextEditsItInTheDialog)
{
    canvas.reset();
    ShellWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EditWindow* hosted = window.canvas();
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 12.0f;
    text->SetText(QStringLiteral("Birch"));
    text->transform.translate({40, 40});
    text->invalidate();
    doc().AddShape(text, true);
    hosted->zoomAbout(QPointF(40, 40), 1.0);
    hosted->zoomBy(Zoom / hosted->zoom());
    // On the stem of the "B": texts are picked by their outlines.
    const Point2 stem = text->Bounds().anchorPoint(0, 1);
    const QPoint p = hosted->mapToWidget(QPointF(stem.x + 0.3, stem.y)).toPoint();

    const auto openDialog = [&]() -> EditTextDialog* {
        QTest::mouseClick(hosted, Qt::LeftButton, {}, p);
        QTest::mouseDClick(hosted, Qt::LeftButton, {}, p);
        return window.findChild<EditTextDialog*>();
    };
    const auto typeInto = [](EditTextDialog* dialog, const QString& keys) {
        auto* edit = dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    };
    const auto press = [](EditTextDialog* dialog, QDialogButtonBox::StandardButton which) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    };

    EditTextDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shape(), text);
    typeInto(dialog, QStringLiteral("Oak"));
    EXPECT_EQ(text->text, QStringLiteral("Oak")) << "edited live";
    const auto stepsBefore = undoHistory().undoList().count;
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChild<EditTextDialog*>() == nullptr; }));
    EXPECT_EQ(text->text, QStringLiteral("Oak"));
    EXPECT_EQ(undoHistory().undoList().count, stepsBefore + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Edit Text"));

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, QStringLiteral("Ash"));
    EXPECT_EQ(text->text, QStringLiteral("Ash"));
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChild<EditTextDialog*>() == nullptr; }));
    EXPECT_EQ(text->text, QStringLiteral("Oak")) << "Cancel puts the text back";
    EXPECT_EQ(undoHistory().undoList().count, stepsBefore + 1);

    undoHistory().undo();
    EXPECT_EQ(text->text, QStringLiteral("Birch"));
}

} // namespace
