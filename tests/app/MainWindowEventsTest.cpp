#include "MainWindowFixture.h"

#include "canvas/EditWindow.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QMimeData>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// Counts the application events a widget receives.
class EventCounter : public QObject
{
public:
    QList<int> codes;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() >= QEvent::Type(LE_Repaint) && event->type() < QEvent::Type(1100))
            codes.append(int(event->type()));
        return false;
    }
};

class MainWindowEvents : public MainWindowFixture
{
protected:
    QList<Shape*> addShapes(int count)
    {
        QList<Shape*> shapes;
        for (int i = 0; i < count; ++i) {
            auto* shape = new PathShape;
            currentDocument()->AddShape(shape, true);
            shapes << shape;
        }
        return shapes;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        EditWindow* canvas = form().ewEdit;
        QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }

    int undoSteps() const { return int(undoHistory().undoList().count); }

    // Sends a drag carrying the data to the window; whether it was accepted.
    bool dragEnters(QMimeData* data)
    {
        QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        return enter.isAccepted();
    }
};

// The window hands no application event on to its docks: they follow the
// sessions' signals, as every controller does.
TEST_F(MainWindowEvents, ListedCodesRunTheirStepsOthersAreNotTakenAndNoDockSeesThem)
{
    EventCounter counter;
    windowParts(*window).cutLibraryDock()->installEventFilter(&counter);
    windowParts(*window).shapePropertiesDock()->installEventFilter(&counter);

    form().cbDeviceList->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().cbDeviceList->hasFocus(); }));
    EXPECT_TRUE(sendLaserEvent(LE_CanvasFocus));
    EXPECT_TRUE(form().ewEdit->hasFocus());

    EXPECT_FALSE(sendLaserEvent(1028)) << "no step is listed for it";
    EXPECT_FALSE(sendLaserEvent(1099));

    // The view style follows the preferences on the view event.
    prefs->Antialiasing = false;
    prefs->FilledView = true;
    EXPECT_TRUE(sendLaserEvent(LE_ViewSettingsChanged));
    EXPECT_TRUE(form().actionView_Filled_Coarse->isChecked());
    EXPECT_FALSE(form().actionView_Filled_Smooth->isChecked());
    form().actionView_Wireframe_Smooth->trigger();
    EXPECT_TRUE(prefs->Antialiasing);
    EXPECT_FALSE(prefs->FilledView);
    EXPECT_TRUE(form().actionView_Wireframe_Smooth->isChecked());
    EXPECT_FALSE(form().actionView_Filled_Coarse->isChecked());
    EXPECT_TRUE(counter.codes.isEmpty());
}

// Each code some controller of the window follows is taken and goes on as
// its session's signal, once; a code that lost its signal would leave its
// followers behind.
TEST_F(MainWindowEvents, EveryRoutedCodeIsTakenAndAnnouncedOnceAsItsSignal)
{
    QObject* project = &window->project();
    QObject* machine = &window->machine();
    const struct {
        int code;
        QObject* session;
        const char* signal;
    } routed[] = {
        {LE_SelectedLayerChanged, project, SIGNAL(selectedLayerChanged())},
        {LE_ViewSettingsChanged, project, SIGNAL(viewChanged())},
        {LE_CanvasKeyState, project, SIGNAL(canvasKeyStateChanged())},
        {LE_TransformsChanged, project, SIGNAL(transformsChanged())},
        {LE_SelectionChanged, project, SIGNAL(selectionChanged())},
        {LE_ShapePropertiesChanged, project, SIGNAL(shapePropertiesChanged())},
        {LE_UndoPerformed, project, SIGNAL(undoPerformed())},
        {LE_CanvasFocus, project, SIGNAL(canvasFocusRequested())},
        {LE_WorkspaceSizeChanged, project, SIGNAL(workspaceSizeChanged())},
        {LE_ToolFinished, project, SIGNAL(toolFinished())},
        {LE_HeadMovedByProgram, machine, SIGNAL(headMovedByProgram())},
        {LE_TabsChanged, project, SIGNAL(tabsChanged())},
        {LE_MaterialHeightChanged, project, SIGNAL(materialHeightChanged())},
        {LE_ProjectReplaced, project, SIGNAL(projectReplaced())},
        {LE_JobFinished, machine, SIGNAL(jobFinished())},
        {LE_DeviceSound, machine, SIGNAL(transferFailed())},
        {LE_DeviceWizardDone, machine, SIGNAL(deviceWizardDone())},
        {LE_DeviceProfilesChanged, machine, SIGNAL(deviceProfilesChanged())},
        {LE_SettingsChanged, machine, SIGNAL(deviceChanged())},
        {LE_ControlUnitsChanged, machine, SIGNAL(controlUnitsChanged())},
        {LE_ToolSettingsChanged, machine, SIGNAL(toolSettingsChanged(void*))},
        {LE_FeederOptionsChanged, machine, SIGNAL(feederOptionsChanged())},
        {LE_LayerListChanged, project, SIGNAL(layerListChanged())},
        {LE_LayerSelectionChanged, project, SIGNAL(layerSelectionChanged())},
        {LE_UndoHistoryChanged, project, SIGNAL(undoHistoryChanged())},
        {LE_Repaint, project, SIGNAL(repaintRequested())},
    };
    for (const auto& c : routed) {
        QSignalSpy spy(c.session, c.signal);
        ASSERT_TRUE(spy.isValid()) << c.signal;
        EXPECT_TRUE(sendLaserEvent(c.code)) << c.code << " " << c.signal;
        EXPECT_EQ(spy.count(), 1) << c.code << " " << c.signal;
    }
    // The reserved code is taken with nothing to follow.
    EXPECT_TRUE(sendLaserEvent(LE_Reserved1021));
}

TEST_F(MainWindowEvents, MaterialHeightEventShowsTheDocumentsHeightInControlUnits)
{
    currentDocument()->MaterialHeight = 12.5f;
    currentDocument()->modified = false;
    EXPECT_TRUE(sendLaserEvent(LE_MaterialHeightChanged));
    EXPECT_DOUBLE_EQ(form().sbMaterialHeight->value(), 12.5);
    EXPECT_TRUE(currentDocument()->modified);
    EXPECT_FALSE(windowParts(*window).initializing());
}

TEST_F(MainWindowEvents, ProjectReplacedShowsTheNewProjectsHeightOutputButtonsAndTitle)
{
    QSignalSpy announced(&window->project(), &ProjectSession::projectReplaced);
    // A project replaced behind the window's back: a shape, a height and a file name.
    ProjectDocument* document = currentDocument();
    addShapes(1);
    document->MaterialHeight = 4.5f;
    document->fileName = QStringLiteral("/tmp/replaced.qvpj2");
    document->modified = false;
    ASSERT_FALSE(form().pbStart->isEnabled());

    EXPECT_TRUE(sendLaserEvent(LE_ProjectReplaced));
    EXPECT_DOUBLE_EQ(form().sbMaterialHeight->value(), 4.5);
    EXPECT_FALSE(document->modified) << "showing the height changes nothing";
    EXPECT_FALSE(windowParts(*window).initializing());
    EXPECT_TRUE(form().pbStart->isEnabled());
    EXPECT_TRUE(window->windowTitle().startsWith("replaced")) << window->windowTitle().toStdString();
    EXPECT_EQ(announced.count(), 1) << "its followers hear of it as the session's signal";
}

TEST_F(MainWindowEvents, DropsTakeLocalFilesOnlyAndItemsOnlyFromTheArtLibrary)
{
    QList<QStringList> opened;
    QTemporaryFile file(path(QStringLiteral("XXXXXX.svg")));
    ASSERT_TRUE(file.open());
    auto* mixed = new QMimeData;
    mixed->setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/remote.svg")), QUrl::fromLocalFile(file.fileName())});
    EXPECT_TRUE(dragEnters(mixed)) << "the window opens the local file";

    windowParts(*window).openDroppedFiles() = [&](const QStringList& files, const Point2&) { opened << files; };
    auto* remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/remote.svg"))});
    EXPECT_FALSE(dragEnters(remote));
    EXPECT_TRUE(dragEnters(mixed));
    QDropEvent drop(QPointF(400, 400), Qt::CopyAction, mixed, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(opened, QList<QStringList>{QStringList{file.fileName()}});

    // A row dragged from an item view that is not the art library's list.
    QListWidget other;
    auto* item = new QMimeData;
    item->setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("row"));
    EXPECT_FALSE(dragEnters(item));
    windowParts(*window).artLibraryList() = &other; // the drag has no source: still refused
    EXPECT_FALSE(dragEnters(item));
    windowParts(*window).artLibraryList() = nullptr;
    delete mixed;
    delete remote;
    delete item;
}

TEST_F(MainWindowEvents, TabSelectsTheNextShapeAsOneUndoStep)
{
    const QList<Shape*> shapes = addShapes(3);
    form().ewEdit->changeSelection({shapes.at(0)});
    const int before = undoSteps();
    form().ewEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().ewEdit->hasFocus(); }));
    QTest::keyClick(form().ewEdit, Qt::Key_Tab);
    EXPECT_EQ(form().ewEdit->selection(), QList<Shape*>{shapes.at(1)});
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_NE(dynamic_cast<UndoChangeSelection*>(undoHistory().newestUndo()), nullptr);

    // Next follows the last selected shape in the document's order, back
    // steps from the first; both wrap around.
    form().ewEdit->changeSelection({shapes.at(2), shapes.at(0)});
    form().ewEdit->selectNeighbour(1);
    EXPECT_EQ(form().ewEdit->selection(), QList<Shape*>{shapes.at(0)});
    form().ewEdit->selectNeighbour(-1);
    EXPECT_EQ(form().ewEdit->selection(), QList<Shape*>{shapes.at(2)});
}

TEST_F(MainWindowEvents, TabOnAnEmptyDocumentAndUndoDuringAToolsDragRecordNothing)
{
    const int before = undoSteps();
    form().ewEdit->selectNeighbour(1);
    form().ewEdit->selectNeighbour(-1);
    EXPECT_EQ(undoSteps(), before);

    const QList<Shape*> shapes = addShapes(1);
    form().ewEdit->changeSelection(shapes);
    ASSERT_TRUE(undoHistory().canUndo());
    form().actionRectangle->trigger();
    mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(160, 150), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(form().ewEdit->currentTool()->isBusy());
    const int steps = undoSteps();
    form().actionUndo->trigger();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(form().ewEdit->selection(), shapes);
    mouse(QEvent::MouseButtonRelease, QPoint(160, 150), Qt::LeftButton, Qt::NoButton);
}

} // namespace
