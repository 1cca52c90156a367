// A project whose transform throws a square beyond the boolean engine's
// range, as a damaged file does, opened by File > Open in the program as
// main starts it: Tools > Union says in its one box that the
// shapes were not combined, and the drawing and the undo history stay as
// they were.
#include "app/messages/MessageBoxDriver.h"
#include "app/road/RoadSteps.h"

#include "DocumentSnapshot.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A project of a 20 mm square and, on top of it, a 10 mm square whose
// transform stretches it 1e16 times along x.
void writeWideProject(const QString& file)
{
    ProjectDocument document;
    PathShape* square = groupfix::square(0.0f, 0.0f, 20.0f);
    PathShape* wide = groupfix::square(0.0f, 5.0f, 10.0f);
    wide->SetTransform(XForm(1.0e16f, 0, 0, 1, 0, 0));
    for (PathShape* shape : {square, wide}) {
        shape->cutSetting = layerSettingAt(0, false);
        document.AddShape(shape, false);
    }
    ASSERT_TRUE(saveProjectFile(document, file, {}).ok);
}

} // namespace

TEST(BooleanRefusalRoad, UnionOfAShapeBeyondTheEngineRangeIsToldAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wide.qvpj2"));
    road::FreshHome home;
    road::freshProcessState();
    writeWideProject(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::unique_ptr<ProgramSession> session = road::startShownProgram();
    ModalDialogDriver firstStart(road::firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
    road::walk(firstStart);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->window()));
    Ui::MainWindow& form = MainWindowTestAccess::form(session->window());

    ASSERT_TRUE(road::stage("open and select both shapes", [&] {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        road::importThroughTheFileDialog(*form.action_Open, path);
        for (const MessageBoxDriver::SeenBox& box : boxes.seen())
            ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        session->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&session->window()));
        form.actionSelect_All->trigger();
        const QList<Shape*> selected = session->window().selection().selectedShapes();
        ASSERT_EQ(selected.size(), 2);
        EXPECT_GT(selected.first()->Bounds().w + selected.last()->Bounds().w, 1.0e15f) << "the stretched square";
    }));

    ASSERT_TRUE(road::stage("Tools > Union", [&] {
        const DocumentSnapshot before = DocumentSnapshot::take(*currentDocument(), &session->window().selection());
        const int steps = int(undoHistory().undoList().count);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        road::clickMenus(*session->window().menuBar(), {form.menuTools}, *form.actionUnion);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Boolean operation"));
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("A selected shape has a point too far away or not a "
                                                            "number: the shapes were not combined"));
        EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), &session->window().selection()), before);
        EXPECT_EQ(int(undoHistory().undoList().count), steps);
    }));
    session.reset();
    road::freshProcessState();
}
