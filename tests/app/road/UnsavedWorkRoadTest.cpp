// A user's work on the roads where it was lost: Undo History opened and
// left with OK, the Variable Text panel and a job's advance of its sequence
// (marked, autosaved, kept by Quit's Save and by a kill after the autosave),
// Feeder Setup's OK and a Start From choice the project keeps, a recovered
// project saved over a file another program replaced, a save onto a disk
// that fills up inside the stream, and projects left with no shapes (all
// deleted, or only a sequence changed) by New, Open or Exit. Through the real
// window: its menus, panels, keys and buttons.
#include "app/MainWindowFixture.h"
#include "app/job/JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/road/RoadSteps.h"
#include "app/files/SquaresProjectFile.h"
#include "ChildTestEnvironment.h"
#include "NextModalDialog.h"
#include "RadioButtonClick.h"
#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "canvas/EditWindow.h"
#include "devicesettings/FeederOptions.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/UndoHistoryDialog.h"
#include "files/AutosaveKeeper.h"
#include "shell/SingleInstance.h"
#include "variablecontent/VariableTextWidget.h"
#include "widgets/FileDialog.h"

#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "job/JobSettings.h"
#include "laser/transport/Connection.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include <csignal>
#include <cstdio>

using namespace road;

namespace {

// Set in the child that is killed after its autosave: the project it works
// on and the program's copy and record folders.
const char* const childProjectVariable = "CORVANE_KILLED_AFTER_AUTOSAVE_PROJECT";
const char* const childCopiesVariable = "CORVANE_KILLED_AFTER_AUTOSAVE_COPIES";
const char* const childRecordsVariable = "CORVANE_KILLED_AFTER_AUTOSAVE_RECORDS";

// A project of one serial-number text on the first layer, its sequence
// advancing after each job, counting to 999.
void writeSerialNumberProject(const QString& file)
{
    ProjectDocument document;
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 10.0f;
    text->SetText(QStringLiteral("SN %c"));
    text->evalMode = 1;
    text->cutSetting = layerSettingAt(0, false);
    text->SetTransform(XForm(1.0f, 0.0f, 0.0f, 1.0f, 50.0f, 50.0f));
    document.AddShape(text, false);
    VariableText& sequence = variableText();
    sequence.setDefaults();
    sequence.end = 999;
    sequence.autoAdvance = true;
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(saveProjectFile(document, file, {}).ok);
    sequence.setDefaults();
}

// The sequence the project file keeps: its end and current number.
std::pair<int, int> sequenceInProject(const QString& file)
{
    ProjectDocument document;
    if (!loadProjectFile(document, file).ok)
        return {-1, -1};
    return {variableText().end, variableText().current};
}

// The ways a project is given up: File > New, File > Open and Exit.
enum class Leave { New, Open, Exit };

// What the user's hands do in the window, on any of the fixtures below.
struct WindowHands {
    MainWindow& window;
    Ui::MainWindow& form;

    // File > Open, the file dialog answering with the file.
    void open(const QString& file)
    {
        setFileDialogRunner([file](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            return FileDialogAnswer{{file}, 1};
        });
        clickMenus(*window.menuBar(), {form.menu_File}, *form.action_Open);
        setFileDialogRunner({});
    }

    // The Variable Text panel, shown.
    VariableTextWidget& variableTextPanel()
    {
        auto* panel = window.findChild<VariableTextWidget*>();
        EXPECT_NE(panel, nullptr);
        panel->show();
        panel->raise();
        return *panel;
    }

    // End 999 -> 50 and Next twice, as the user did.
    void changeTheSequence()
    {
        VariableTextWidget& panel = variableTextPanel();
        enterNumber(child<QSpinBox>(panel, "sbEnd"), QStringLiteral("50"));
        click(child<QPushButton>(panel, "pbNext"));
        click(child<QPushButton>(panel, "pbNext"));
    }

    bool titleShowsModified() const { return window.windowTitle().contains(QLatin1String(" *")); }

    // Ctrl+R and a drag on the canvas draw a rectangle; Ctrl+A and Delete
    // take it away again.
    void drawAndDeleteARectangle()
    {
        QWidget* canvas = window.canvas();
        QTest::keyClick(canvas, Qt::Key_R, Qt::ControlModifier);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QTest::mouseMove(canvas, QPoint(260, 240));
        QTest::mouseMove(canvas, QPoint(320, 280));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(320, 280));
        EXPECT_EQ(currentDocument()->ShapeCount(), 1) << "a rectangle was drawn";
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_Delete);
    }

    // Leaves the project through the File menu: New, Open of `other`, or
    // Exit. A Save As on the way (an untitled project) is answered with saveAs.
    void leave(Leave way, const QString& other, const QString& saveAs)
    {
        setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            return FileDialogAnswer{{request.mode == SaveFile ? saveAs : other}, 1};
        });
        QAction* command = way == Leave::New ? form.action_New : way == Leave::Open ? form.action_Open : form.actionExit;
        clickMenus(*window.menuBar(), {form.menu_File}, *command);
        setFileDialogRunner({});
    }
};

const char* nameOf(Leave way)
{
    return way == Leave::New ? "New" : way == Leave::Open ? "Open" : "Exit";
}

class UnsavedWorkRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->autosave()->setFolders(path("appdata/autosave"), path("settings"));
        window->autosave()->setClock([this] { return clock; });
        prefs->AutoSaveSeconds = 10;
    }
    void TearDown() override
    {
        if (firstStart)
            setFirstInstance(wasFirst);
        setFileDialogRunner({});
        variableText().setDefaults();
        MainWindowFixture::TearDown();
    }

    WindowHands hands() { return {*window, form()}; }

    // The next start of a session: a machine, the agreement accepted.
    void startTheNextSession()
    {
        appStartupRecord().settingsFolderCache = path("settings");
        selectNewDevice();
        prefs->LastAcceptedEULA = QString::fromLatin1(EULAViewer(nullptr).fingerprint());
        wasFirst = isFirstInstance();
        setFirstInstance(true);
        firstStart = true;
    }

    void focusCanvas()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->canvas()->setFocus();
    }

    qint64 clock = 1'000'000;
    bool firstStart = false;
    bool wasFirst = false;
};

} // namespace

TEST_F(UnsavedWorkRoad, UndoHistoryOpenedAndLeftWithOkChangesNothing)
{
    const QString project = path("work/sign.qvpj2");
    writeSquaresProject(project, 3);
    hands().open(project);
    ASSERT_NO_FATAL_FAILURE(focusCanvas());
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->canvas(), Qt::Key_Right);
    QTest::keyClick(window->canvas(), Qt::Key_Up);
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    ASSERT_EQ(currentDocument()->ShapeCount(), 0);
    ASSERT_TRUE(currentDocument()->modified);
    const int steps = int(undoHistory().undoList().count);
    ASSERT_GT(steps, 0);

    bool answered = false;
    onNextModalDialog<UndoHistoryDialog>([&](UndoHistoryDialog& dialog) {
        answered = true;
        // The user's window is active and its list has the focus.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QCoreApplication::processEvents();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    clickMenus(*window->menuBar(), {form().menuEdit}, *form().actionUndo_History);
    ASSERT_TRUE(answered);
    EXPECT_EQ(currentDocument()->ShapeCount(), 0) << "OK on the current state undid the edits";
    EXPECT_EQ(int(undoHistory().undoList().count), steps);
    EXPECT_TRUE(currentDocument()->modified);
    currentDocument()->modified = false;
}

// The panel's changes mark the project (the title's "*", autosave started),
// so Quit asks, and Save writes them into the file.
TEST_F(UnsavedWorkRoad, AVariableTextChangeMarksTheProjectAndQuitSavesIt)
{
    const QString project = path("work/serial.qvpj2");
    writeSerialNumberProject(project);
    hands().open(project);
    ASSERT_EQ(variableText().end, 999);
    ASSERT_FALSE(currentDocument()->modified);
    ASSERT_FALSE(window->autosave()->isRunning());

    hands().changeTheSequence();
    EXPECT_TRUE(currentDocument()->modified);
    EXPECT_TRUE(hands().titleShowsModified()) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->autosave()->isRunning());
    clock += 10;
    window->autosave()->tick();
    EXPECT_TRUE(QFileInfo::exists(window->autosave()->copyPath()));

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
    clickMenus(*window->menuBar(), {form().menu_File}, *form().actionExit);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Save Project?");
    EXPECT_EQ(sequenceInProject(project), std::make_pair(50, 2));
}

// Every shape of a saved project deleted: New, Open and Exit ask, and Save
// writes the empty project over the file.
TEST_F(UnsavedWorkRoad, AProjectWhoseShapesWereAllDeletedAsksAndSaveWritesItEmpty)
{
    const QString other = path("work/other.qvpj2");
    writeSquaresProject(other, 2);
    for (const Leave way : {Leave::New, Leave::Open, Leave::Exit}) {
        SCOPED_TRACE(nameOf(way));
        const QString project = path("work/sign.qvpj2");
        writeSquaresProject(project, 5);
        hands().open(project);
        ASSERT_EQ(currentDocument()->ShapeCount(), 5);
        ASSERT_NO_FATAL_FAILURE(focusCanvas());
        QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->canvas(), Qt::Key_Delete);
        ASSERT_EQ(currentDocument()->ShapeCount(), 0);
        ASSERT_TRUE(hands().titleShowsModified()) << window->windowTitle().toStdString();

        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
        hands().leave(way, other, QString());
        ASSERT_EQ(boxes.seen().size(), 1) << "the project went without a question";
        EXPECT_EQ(boxes.seen()[0].title, "Save Project?");
        EXPECT_EQ(squaresInProject(project), 0) << "Save writes the empty project";
        EXPECT_EQ(squaresInProject(other), 2);
        if (way == Leave::Open) {
            EXPECT_EQ(currentDocument()->fileName, other);
        }
    }
}

// An untitled project without shapes: a sequence changed on the Variable
// Text panel is kept by the file, so New, Open and Exit ask and Save writes
// it; a drawing whose one rectangle was deleted again has nothing the file
// would keep and goes in silence.
TEST_F(UnsavedWorkRoad, AnEmptyProjectAsksWhenItsFileWouldKeepSomething)
{
    const QString other = path("work/other.qvpj2");
    writeSquaresProject(other, 2);
    struct Case {
        Leave way;
        bool sequenceChanged; // else a rectangle drawn and deleted
    };
    const Case cases[] = {{Leave::New, true}, {Leave::Open, true}, {Leave::New, false}, {Leave::Open, false},
                          {Leave::Exit, true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.way)) + (c.sequenceChanged ? ", the sequence changed" : ", a shape deleted"));
        // A new project; the one before is unmodified.
        {
            MessageBoxDriver none({});
            clickMenus(*window->menuBar(), {form().menu_File}, *form().action_New);
            ASSERT_TRUE(none.seen().isEmpty());
        }
        ASSERT_TRUE(currentDocument()->fileName.isEmpty());
        ASSERT_NO_FATAL_FAILURE(focusCanvas());
        if (c.sequenceChanged)
            hands().changeTheSequence();
        else
            hands().drawAndDeleteARectangle();
        ASSERT_EQ(currentDocument()->ShapeCount(), 0);
        ASSERT_TRUE(currentDocument()->modified);

        const QString saved = path(QStringLiteral("work/serial-%1.qvpj2").arg(++round));
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
        hands().leave(c.way, other, saved);
        if (!c.sequenceChanged) {
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().value(0).title.toStdString();
            EXPECT_FALSE(QFileInfo::exists(saved));
            continue;
        }
        ASSERT_EQ(boxes.seen().size(), 1) << "the project went without a question";
        EXPECT_EQ(boxes.seen()[0].title, "Save Project?");
        EXPECT_EQ(sequenceInProject(saved), std::make_pair(50, 2)) << "Save writes the sequence";
        EXPECT_EQ(squaresInProject(saved), 0);
    }
}

// Another program filled the disk: the save names the system's reason,
// the old file stays whole and the project stays unsaved.
TEST_F(UnsavedWorkRoad, ASaveOntoAFullDiskNamesTheReasonAndKeepsTheProjectUnsaved)
{
    const QString project = path("work/sign.qvpj2");
    writeSquaresProject(project, 1);
    hands().open(project);
    for (int i = 0; i < 300; ++i) {
        PathShape* square = groupfix::square(12.0f * float(i % 30), 12.0f * float(i / 30), 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        currentDocument()->AddShape(square, true);
    }
    ASSERT_NO_FATAL_FAILURE(focusCanvas());
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->canvas(), Qt::Key_Right);
    ASSERT_TRUE(currentDocument()->modified);
    const QByteArray before = readTestFile(project);

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    {
        ScopedFileSizeLimit disk(rlim_t(before.size()) + 1);
        ASSERT_TRUE(disk.isActive());
        QTest::keyClick(window->canvas(), Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Save failed");
    EXPECT_TRUE(boxes.seen()[0].text.endsWith("\n\nFile too large")) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(readTestFile(project), before);
    EXPECT_EQ(QDir(path("work")).entryList(QDir::Files | QDir::Hidden), QStringList{"sign.qvpj2"});
    EXPECT_TRUE(currentDocument()->modified);
    EXPECT_TRUE(hands().titleShowsModified());
    currentDocument()->modified = false;
}

namespace {

// The window on a Ruida machine, not connected: the Laser Tools menu offers
// Feeder Setup and the Start From box the three start modes.
class UnsavedSetupRoad : public UnsavedWorkRoad
{
protected:
    void SetUp() override
    {
        UnsavedWorkRoad::SetUp();
        UserDevice* machine = selectNewDevice();
        machine->Name = QStringLiteral("Ruida");
        machine->ConnectionKind = connectionKindNumber(ConnectionKind::Serial);
        windowParts(*window).devices().selectDevice(machine, QString(), false);
        ASSERT_NE(windowParts(*window).protocol(), nullptr);
    }

    // Laser Tools > Feeder Setup, the window answered by the hands given.
    void feederSetup(const std::function<void(FeederOptions&)>& answer)
    {
        bool opened = false;
        onNextModalDialog<FeederOptions>([&](FeederOptions& dialog) {
            opened = true;
            answer(dialog);
        });
        clickMenus(*window->menuBar(), {form().menuLaser_Tools}, *form().actionFeeder_Setup);
        ASSERT_TRUE(opened) << "Feeder Setup did not open";
    }

    // Quit, Save in its question: false when Quit did not ask.
    bool quitAndSave()
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
        clickMenus(*window->menuBar(), {form().menu_File}, *form().actionExit);
        return boxes.seen().size() == 1 && boxes.seen()[0].title == "Save Project?";
    }

    void expectMarked(bool marked, const char* what)
    {
        EXPECT_EQ(currentDocument()->modified, marked) << what;
        EXPECT_EQ(hands().titleShowsModified(), marked) << what << ": " << window->windowTitle().toStdString();
        EXPECT_EQ(window->autosave()->isRunning(), marked) << what;
    }
};

} // namespace

// The project file keeps the auto-feed block: OK marks the project, Cancel
// does not.
TEST_F(UnsavedSetupRoad, FeederSetupOkMarksTheProjectAndQuitSavesTheBlock)
{
    const QString project = path("work/feed.qvpj2");
    writeSquaresProject(project, 2);
    hands().open(project);
    ASSERT_FALSE(currentDocument()->autoFeed.Feeder_Enable);
    expectMarked(false, "opened");

    ASSERT_NO_FATAL_FAILURE(feederSetup([](FeederOptions& dialog) {
        clickCheckIndicator(child<QCheckBox>(dialog, "cbEnableFeeding"));
        clickDialogButton(dialog, QDialogButtonBox::Cancel);
    }));
    expectMarked(false, "Cancel");
    ASSERT_NO_FATAL_FAILURE(feederSetup([](FeederOptions& dialog) {
        clickCheckIndicator(child<QCheckBox>(dialog, "cbEnableFeeding"));
        // The Enter that leaves the box is the window's OK.
        enterNumber(child<QSpinBox>(dialog, "sbRepeatCount"), QStringLiteral("3"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }));
    expectMarked(true, "OK with feeding switched on");

    ASSERT_TRUE(quitAndSave()) << "Quit left without asking";
    ProjectDocument saved;
    ASSERT_TRUE(loadProjectFile(saved, project).ok);
    EXPECT_TRUE(saved.autoFeed.Feeder_Enable);
    EXPECT_EQ(saved.autoFeed.Feeder_RepeatCount, 3);
}

// With "SaveJobOriginPrefsToProject" the project keeps the start mode: a
// choice in the box marks it; without, the file keeps none and nothing is marked.
TEST_F(UnsavedSetupRoad, AStartFromChoiceTheProjectKeepsMarksItAndQuitSavesIt)
{
    const QString project = path("work/origin.qvpj2");
    writeSquaresProject(project, 2);
    QComboBox* box = form().cbCutOrigin;
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        prefs->SaveJobOriginPrefsToProject = kept;
        hands().open(project);
        ASSERT_GE(box->findData(JobSettings::UserOrigin), 0);
        const QString other = box->itemText(box->findData(
                box->currentData().toInt() == JobSettings::UserOrigin ? JobSettings::CurrentPosition : JobSettings::UserOrigin));
        expectMarked(false, "opened");
        ASSERT_NO_FATAL_FAILURE(chooseByKeys(box, other));
        expectMarked(kept, "a start mode chosen");
        if (!kept)
            continue;
        const int chosen = box->currentData().toInt();
        ASSERT_TRUE(quitAndSave()) << "Quit left without asking";
        ProjectDocument saved;
        ASSERT_TRUE(loadProjectFile(saved, project).ok);
        EXPECT_EQ(saved.uiPrefs.cutOrigin(), chosen);
    }
}

namespace {

// The window with the fake GRBL controller, for a job's advance.
class UnsavedJobRoad : public JobWindowFixture
{
protected:
    void TearDown() override
    {
        setFileDialogRunner({});
        variableText().setDefaults();
        JobWindowFixture::TearDown();
    }
    WindowHands hands() { return {*window, form()}; }

    // Start streams the job; the sequence has advanced once it went out.
    void startTheJob()
    {
        const int before = variableText().current;
        form().dwLaser->raise();
        QTest::mouseClick(form().pbStart, Qt::LeftButton);
        ASSERT_FALSE(streamedJob().isEmpty());
        ASSERT_EQ(variableText().current, before + 1);
    }
};

} // namespace

TEST_F(UnsavedJobRoad, AJobsAdvanceMarksTheProjectAndQuitSavesIt)
{
    connectGrbl();
    const QString project = path("work/serial.qvpj2");
    writeSerialNumberProject(project);
    hands().open(project);
    ASSERT_FALSE(currentDocument()->modified);
    ASSERT_NO_FATAL_FAILURE(startTheJob());
    EXPECT_TRUE(currentDocument()->modified) << "the next start would burn the same number";
    EXPECT_TRUE(hands().titleShowsModified()) << window->windowTitle().toStdString();

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
    clickMenus(*window->menuBar(), {form().menu_File}, *form().actionExit);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(sequenceInProject(project), std::make_pair(999, 1));
}

// The child's side of the kill: the panel's change and a job's advance,
// an autosave, then the kill.
TEST_F(UnsavedJobRoad, KilledAfterItsAutosave)
{
    const QString project = qEnvironmentVariable(childProjectVariable);
    if (project.isEmpty())
        GTEST_SKIP() << "runs only as the child of the crash road";
    qint64 clock = 1'000'000;
    window->autosave()->setFolders(qEnvironmentVariable(childCopiesVariable), qEnvironmentVariable(childRecordsVariable));
    window->autosave()->setClock([&clock] { return clock; });
    prefs->AutoSaveSeconds = 10;
    connectGrbl();
    hands().open(project);
    hands().changeTheSequence();
    ASSERT_NO_FATAL_FAILURE(startTheJob());
    ASSERT_EQ(variableText().current, 3);
    clock += 10;
    window->autosave()->tick();
    ASSERT_TRUE(QFileInfo::exists(window->autosave()->restoreRecordPath()));
    // The kill is the program's crash, not the test's: the port, its lock file and the fake
    // controller's process go first, so that nothing of the child outlives it.
    setCurrentProtocol(nullptr);
    appStartupRecord().device = nullptr;
    driver.reset();
    serial.ClosePort();
    fake.stop();
    std::raise(SIGKILL);
}

// After the kill, another program replaces the project file; the next start
// brings the work back with its sequence, and its first save asks before it
// writes over the other program's file.
TEST_F(UnsavedWorkRoad, AKillAfterAutosaveKeepsTheSequenceAndTheFirstSaveAsks)
{
    const QString project = path("work/serial.qvpj2");
    writeSerialNumberProject(project);
    QProcessEnvironment variables;
    variables.insert(childProjectVariable, project);
    variables.insert(childCopiesVariable, path("appdata/autosave"));
    variables.insert(childRecordsVariable, path("settings"));
    const ChildCaseEnd end = runChildCase(QStringLiteral("UnsavedJobRoad.KilledAfterItsAutosave"), variables, 240000);
    ASSERT_TRUE(end.ended);
    const std::string childOutput = end.output.toStdString();
    ASSERT_EQ(end.status, QProcess::CrashExit) << childOutput;

    writeSquaresProject(project, 20);
    const QByteArray replaced = readTestFile(project);
    startTheNextSession();
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes")});
        windowParts(*window).runStartupChecks();
        ASSERT_EQ(boxes.seen().size(), 1) << childOutput;
        EXPECT_EQ(boxes.seen()[0].title, "Restore File Found");
    }
    ASSERT_NE(currentDocument(), nullptr);
    EXPECT_EQ(currentDocument()->fileName, project);
    EXPECT_EQ(variableText().end, 50);
    EXPECT_EQ(variableText().current, 3) << "the number the job burnt is not burnt again";
    EXPECT_TRUE(currentDocument()->modified);

    ASSERT_NO_FATAL_FAILURE(focusCanvas());
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        QTest::keyClick(window->canvas(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(boxes.seen().size(), 1) << "the other program's file was written over unasked";
        EXPECT_EQ(boxes.seen()[0].title, "Project Changed on Disk");
    }
    EXPECT_EQ(readTestFile(project), replaced);
    ASSERT_NO_FATAL_FAILURE(focusCanvas());
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Overwrite")});
        QTest::keyClick(window->canvas(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(sequenceInProject(project), std::make_pair(50, 3));
    EXPECT_EQ(squaresInProject(project), 1) << "the text the user worked on";
}

