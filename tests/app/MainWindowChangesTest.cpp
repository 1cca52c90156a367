// Every way a user changes the drawing marks the project modified, through
// the real window: the title shows it, Quit asks to save and the autosave
// copies it; stepping back to the saved state needs no save again.
#include "MainWindowFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "DocumentSnapshot.h"
#include "app/messages/MessageBoxDriver.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "files/AutosaveKeeper.h"
#include "files/ProjectFiles.h"
#include "move/QXYControl.h"
#include "selection/SelectionBar.h"
#include "widgets/QNumEntry.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// The window over a saved project: three rectangles, an open path and a
// text on layer 0, with autosave every 10 s on the test's clock. Public, for
// the rows of the table.
class MainWindowChanges : public MainWindowFixture
{
public:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prefs->AutoSaveSeconds = 10;
        window->autosave()->setFolders(path("appdata/autosave"), path("settings"));
        window->autosave()->setClock([this] { return clock; });
        project = path("work/yard.qvpj2");
        writeProject();
    }

    void writeProject()
    {
        ProjectDocument document;
        for (const Rect2& r : {Rect2(10, 10, 20, 20), Rect2(45, 30, 10, 10), Rect2(80, 10, 10, 30)}) {
            auto* rect = new RectShape;
            rect->SetSize({r.w / 2, r.h / 2});
            rect->transform.translate({r.x + r.w / 2, r.y + r.h / 2});
            rect->cutSetting = layerSettingAt(0, false);
            document.AddShape(rect, false);
        }
        PathShape* line = pathfix::polyline({{20, 60}, {60, 60}}, false).release();
        line->cutSetting = layerSettingAt(0, false);
        document.AddShape(line, false);
        auto* text = new TextShape;
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->cutSetting = layerSettingAt(0, false);
        text->SetText(QStringLiteral("Oak"));
        text->transform.translate({20, 80});
        text->invalidate();
        document.AddShape(text, false);
        QDir().mkpath(QFileInfo(project).absolutePath());
        ASSERT_TRUE(saveProjectFile(document, project, {}).ok);
    }

    using MainWindowFixture::form;
    using MainWindowFixture::window;
    ProjectDocument& doc() { return *currentDocument(); }
    // What the project file keeps of the drawing (the selection aside).
    std::string drawing() { return DocumentSnapshot::take(doc(), nullptr).content().toStdString(); }
    QList<Shape*> shapesOf(ShapeKind kind)
    {
        QList<Shape*> found;
        for (Shape* shape : doc().AllShapes(false))
            if (shape->GetType() == kind)
                found.append(shape);
        return found;
    }
    EditWindow* canvas() { return window->canvas(); }
    QPoint at(float x, float y) { return canvas()->mapToWidget(QPointF(x, y)).toPoint(); }
    SelectionBar* selectionBar() { return windowParts(*window).selectionBar(); }

    // Typed as a user does, left with Enter.
    static void typeInto(QAbstractSpinBox* entry, const QString& text)
    {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(canvas(), from + (to - from) * step / 4);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, to);
    }
    void arrowRight()
    {
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Right);
    }

    bool titleShowsModified() const { return window->windowTitle().contains(QStringLiteral(" *")); }
    // Quit asks to save the project; Cancel keeps the window.
    bool quitAsksToSave()
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        const bool closed = window->close();
        return !closed && boxes.seen().size() == 1 && boxes.seen()[0].title == "Save Project?";
    }
    // The timer runs, and its first due tick writes the copy.
    bool autosaveCopies()
    {
        AutosaveKeeper* keeper = window->autosave();
        if (!keeper->isRunning())
            return false;
        clock += prefs->AutoSaveSeconds;
        keeper->tick();
        return !keeper->copyPath().isEmpty() && QFileInfo::exists(keeper->copyPath());
    }
    // File > New asks nothing.
    bool newAsksNothing()
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        form().action_New->trigger();
        return boxes.seen().isEmpty();
    }

    qint64 clock = 5'000'000;
    QString project;
};

using Step = std::function<void(MainWindowChanges&)>;

struct EditRow {
    const char* name;
    Step setUp; // before the project counts as saved
    Step edit;
    Step back; // to the saved state again
};

Step command(QAction* Ui::MainWindow::*action)
{
    return [action](MainWindowChanges& t) { (t.form().*action)->trigger(); };
}

} // namespace

TEST_F(MainWindowChanges, EveryEditMarksTheProjectAndAStepBackToTheSavedStateNeedsNoSave)
{
    const Step undo = command(&Ui::MainWindow::actionUndo);
    const Step redo = command(&Ui::MainWindow::actionRedo);
    const Step none = [](MainWindowChanges&) {};
    const Step arrowRight = [](MainWindowChanges& t) { t.arrowRight(); };
    const EditRow rows[] = {
        {"arrow key", none, arrowRight, undo},
        // By rectangle A's lower side, away from the handles.
        {"mouse drag", none, [](MainWindowChanges& t) { t.drag(t.at(20, 10), t.at(40, 15)); }, undo},
        {"position box", none,
         [](MainWindowChanges& t) { t.typeInto(t.selectionBar()->positionControl()->xEntry(), "120"); }, undo},
        {"size box", none,
         [](MainWindowChanges& t) { t.typeInto(t.selectionBar()->sizeControl()->xEntry(), "140"); }, undo},
        {"rotate", none, command(&Ui::MainWindow::actionRotate_90_Clockwise), undo},
        {"mirror", none, command(&Ui::MainWindow::actionFlip_Horizontal), undo},
        {"align", none, command(&Ui::MainWindow::actionAlign_Left), undo},
        {"move together", none, command(&Ui::MainWindow::actionMove_H_Together), undo},
        {"distribute", none, command(&Ui::MainWindow::actionDistribute_Horizontal_Spaced), undo},
        {"node edit", none,
         [](MainWindowChanges& t) {
             t.window->selection().setSelection(t.shapesOf(ShapeKind::Path));
             t.form().actionEditNodes->trigger();
             t.drag(t.at(60, 60), t.at(70, 65));
         },
         undo},
        {"cut setting", none, command(&Ui::MainWindow::actionDisable_all_cut_layers), undo},
        {"layer", none, command(&Ui::MainWindow::actionCut_3), undo},
        {"text edit", none,
         [](MainWindowChanges& t) {
             t.form().actionEditText->trigger();
             const Rect2 b = t.shapesOf(ShapeKind::Text).first()->Bounds();
             QTest::mouseClick(t.canvas(), Qt::LeftButton, Qt::NoModifier, t.at(b.x + b.w * 0.99f, b.y + b.h / 2));
             QTest::keyClicks(t.canvas(), QStringLiteral("en"));
         },
         undo},
        {"undo",
         [](MainWindowChanges& t) {
             t.arrowRight();
             t.form().action_Save->trigger();
         },
         undo, redo},
        {"redo",
         [](MainWindowChanges& t) {
             t.arrowRight();
             t.form().actionUndo->trigger();
             t.form().action_Save->trigger();
         },
         redo, undo},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        window->projectFiles().openFile(project, true, false, false);
        ASSERT_EQ(doc().fileName, project);
        canvas()->zoomToRect(QPointF(0, 0), QSizeF(150, 100));
        window->selection().setSelection(shapesOf(ShapeKind::Rect));
        row.setUp(*this);
        window->autosave()->stop();
        ASSERT_FALSE(doc().modified);
        ASSERT_FALSE(titleShowsModified()) << window->windowTitle().toStdString();
        const std::string saved = drawing();

        row.edit(*this);
        ASSERT_NE(drawing(), saved) << "the edit changed nothing";
        EXPECT_TRUE(doc().modified);
        EXPECT_TRUE(titleShowsModified()) << window->windowTitle().toStdString();
        EXPECT_TRUE(autosaveCopies());
        EXPECT_TRUE(quitAsksToSave());

        row.back(*this);
        EXPECT_EQ(drawing(), saved);
        EXPECT_FALSE(doc().modified);
        EXPECT_FALSE(titleShowsModified()) << window->windowTitle().toStdString();
        EXPECT_TRUE(newAsksNothing());
        canvas()->setToolMode(Tool_Select);
    }
}
