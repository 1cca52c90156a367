#include "MainWindowFixture.h"

#include "FifoWatchdog.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "SocketFolder.h"
#include "TestFiles.h"
#include "app/camera/LensRecords.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/shell/CommandPortLink.h"
#include "dialogs/EULAViewer.h"
#include "files/AutosaveKeeper.h"
#include "files/ProjectFiles.h"
#include "widgets/FileDialog.h"
#include "MessageCapture.h"
#include "dialogs/SettingsDialog.h"
#include "shell/CommandPort.h"
#include "shell/SingleInstance.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "device/LensRecordCheck.h"
#include "device/UserDevice.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "laser/framework/Protocol_Dummy.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoHistory.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window with its autosave copies and records in the temporary folder,
// a file dialog that answers from a script, and project files to open.
class MainWindowFiles : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->autosave()->setFolders(path("appdata/autosave"), path("settings"));
        window->autosave()->setClock([this] { return clock; });
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            if (answers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{answers.takeFirst()}, 0};
        });
    }
    void TearDown() override
    {
        if (firstInstanceSet)
            setFirstInstance(wasFirstInstance);
        setFileDialogRunner({});
        setCurrentProtocol(nullptr);
        MainWindowFixture::TearDown();
    }

    static PathShape* square(float x)
    {
        PathShape* shape = groupfix::square(x, 0.0f, 10.0f);
        shape->cutSetting = layerSettingAt(0, false);
        return shape;
    }

    // The current project with one more square, marked modified.
    void modifyProject()
    {
        currentDocument()->AddShape(square(0.0f), true);
        currentDocument()->modified = true;
    }

    // A project file holding `shapes` squares, written as the program writes them.
    QString writeProject(const QString& name, int shapes)
    {
        ProjectDocument document;
        for (int i = 0; i < shapes; ++i)
            document.AddShape(square(20.0f * float(i)), true);
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(saveProjectFile(document, file, {}).ok);
        return file;
    }

    QStringList files(const QString& folder) const { return QDir(path(folder)).entryList(QDir::Files); }

    // The first start of a session with a machine and the agreement
    // accepted (the start-up checks offer the crash restore); the id of a
    // process that has ended, for the records it left.
    pid_t firstStartAfterAnEndedRun()
    {
        selectNewDevice();
        prefs->LastAcceptedEULA = QString::fromLatin1(EULAViewer(nullptr).fingerprint());
        wasFirstInstance = isFirstInstance();
        setFirstInstance(true);
        firstInstanceSet = true;
        const pid_t ended = fork();
        if (ended == 0)
            _exit(0);
        waitpid(ended, nullptr, 0);
        return ended;
    }

    qint64 clock = 2'000'000;
    bool wasFirstInstance = false;
    bool firstInstanceSet = false;
    QStringList answers;
    QList<FileDialogRequest> requests;
};

TEST_F(MainWindowFiles, ModifiedProjectIsCopiedOnTheFirstDueTickAndSaveRemovesCopyAndRecord)
{
    prefs->AutoSaveSeconds = 10;
    const QString project = writeProject("work/sign.qvpj2", 1);
    writeTestFile(path("work/sign_backup.qvpj2"), "the user's own backup");
    window->projectFiles().openFile(project, true, false, false);
    ASSERT_EQ(currentDocument()->fileName, project);
    EXPECT_FALSE(window->autosave()->isRunning());

    // The change reaches the window as an application event, which starts the clock.
    currentDocument()->AddShape(square(40.0f), true);
    sendLaserEvent(LE_ShapesAddedRemoved);
    currentDocument()->modified = true;
    EXPECT_TRUE(window->autosave()->isRunning());
    clock += 10;
    window->autosave()->tick();
    const QString copy = window->autosave()->copyPath();
    const QString record = window->autosave()->restoreRecordPath();
    ASSERT_TRUE(QFileInfo::exists(copy));
    ASSERT_TRUE(QFileInfo::exists(record));
    EXPECT_EQ(readTestFile(path("work/sign_backup.qvpj2")), "the user's own backup");

    MainWindowTestAccess::form(*window).action_Save->trigger();
    EXPECT_FALSE(currentDocument()->modified);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_EQ(readTestFile(path("work/sign_backup.qvpj2")), "the user's own backup");
    EXPECT_EQ(files("work"), (QStringList{"sign.qvpj2", "sign_backup.qvpj2"}));
    ProjectDocument saved;
    ASSERT_TRUE(loadProjectFile(saved, project).ok);
    EXPECT_EQ(saved.ShapeCount(), 2);
}

TEST_F(MainWindowFiles, StartUpOffersEachLeftCopyAndDropsItsRecordUnlessItCameBack)
{
    const pid_t ended = firstStartAfterAnEndedRun();
    struct Case {
        QString projectName;
        QString button;
        int shapes;
        QString fileName;
    };
    const Case cases[] = {
        {"<untitled>", "&Yes", 2, ""},
        {path("work/sign.qvpj2"), "&Yes", 2, path("work/sign.qvpj2")},
        {"<untitled>", "&No", 0, ""},
    };
    for (const Case& c : cases) {
        {
            // The project brought back before goes, and its copy and record with it.
            MessageBoxDriver discard({MessageBoxDriver::clickButton("&Discard")});
            ASSERT_TRUE(window->projectFiles().closeProject());
        }
        window->projectFiles().newProject();
        const QString copy = writeProject("appdata/autosave/AutoSave_left.qvpj2", 2);
        const QString record = path("settings/restore-%1.qv").arg(ended);
        writeTestFile(record, c.projectName.toUtf8() + "\n" + copy.toUtf8() + "\n");
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(c.button)});
        windowParts(*window).runStartupChecks();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Restore File Found");
        EXPECT_TRUE(boxes.seen()[0].text.endsWith("Project: " + c.projectName));
        // Brought back, the record stays on offer until the project is saved, closed or copied again.
        EXPECT_EQ(QFileInfo::exists(record), c.button == "&Yes") << c.button.toStdString();
        ASSERT_NE(currentDocument(), nullptr);
        EXPECT_EQ(currentDocument()->ShapeCount(), c.shapes);
        EXPECT_EQ(currentDocument()->fileName, c.fileName);
        EXPECT_EQ(currentDocument()->modified, c.shapes > 0);
    }
    // A record whose copy is gone asks nothing and goes all the same.
    const QString record = path("settings/restore-%1.qv").arg(ended);
    writeTestFile(record, "<untitled>\n" + path("gone.qvpj2").toUtf8() + "\n");
    windowParts(*window).runStartupChecks();
    EXPECT_FALSE(QFileInfo::exists(record));
    currentDocument()->modified = false;
}

// Two projects that ended in a crash are brought back one after the other:
// the second closes the first, and whatever the answer to its question, no
// project's work goes into the other's file, and a record goes only once its
// project is open.
TEST_F(MainWindowFiles, TwoCrashedProjectsComeBackEachUnderItsOwnName)
{
    const pid_t ended = firstStartAfterAnEndedRun();
    struct Case {
        const char* answer; // at "Save Project?" about the first project brought back
        int shapes;         // of the project open afterwards
        const char* fileName;
    };
    const Case cases[] = {{"&Cancel", 3, "work/a.qvpj2"}, {"&Discard", 4, "work/b.qvpj2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        window->projectFiles().newProject();
        const QString a = writeProject("work/a.qvpj2", 1);
        const QString b = writeProject("work/b.qvpj2", 2);
        const QByteArray bOnDisk = readTestFile(b);
        const QString aCopy = writeProject("appdata/autosave/a_1.qvpj2", 3);
        const QString bCopy = writeProject("appdata/autosave/b_2.qvpj2", 4);
        const QString aRecord = path("settings/restore-%1-1.qv").arg(ended);
        const QString bRecord = path("settings/restore-%1-2.qv").arg(ended);
        writeTestFile(aRecord, a.toUtf8() + "\n" + aCopy.toUtf8() + "\n");
        writeTestFile(bRecord, b.toUtf8() + "\n" + bCopy.toUtf8() + "\n");
        {
            MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes"), MessageBoxDriver::clickButton("&Yes"),
                                    MessageBoxDriver::clickButton(c.answer)});
            windowParts(*window).runStartupChecks();
            ASSERT_EQ(boxes.seen().size(), 3);
            EXPECT_EQ(boxes.seen()[2].title, "Save Project?");
        }
        ASSERT_NE(currentDocument(), nullptr);
        EXPECT_EQ(currentDocument()->fileName, path(c.fileName));
        EXPECT_EQ(currentDocument()->ShapeCount(), c.shapes);
        EXPECT_TRUE(currentDocument()->modified);
        EXPECT_EQ(readTestFile(b), bOnDisk);
        EXPECT_TRUE(QFileInfo::exists(bRecord)) << "b's work is still on offer";
        EXPECT_TRUE(QFileInfo::exists(bCopy));

        // Saved, the project open goes into its own file, and its crash copy goes.
        const QString open = currentDocument()->fileName;
        const QString openRecord = open == a ? aRecord : bRecord;
        const QString openCopy = open == a ? aCopy : bCopy;
        if (open == a) {
            form().action_Save->trigger();
            ProjectDocument saved;
            ASSERT_TRUE(loadProjectFile(saved, a).ok);
            EXPECT_EQ(saved.ShapeCount(), 3);
            EXPECT_FALSE(QFileInfo::exists(openRecord));
            EXPECT_FALSE(QFileInfo::exists(openCopy));
        }
        EXPECT_EQ(readTestFile(b), bOnDisk);

        // The next start offers b's work again (declined here), and nothing else.
        {
            MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No"), MessageBoxDriver::clickButton("&No")});
            windowParts(*window).runStartupChecks();
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_TRUE(boxes.seen()[0].text.endsWith("Project: " + b));
        }
        EXPECT_FALSE(QFileInfo::exists(bRecord));
        currentDocument()->modified = false;
    }
}

TEST_F(MainWindowFiles, ClosingAModifiedProjectAsksAndCancelKeepsWindowAndDocument)
{
    modifyProject();
    ProjectDocument* document = currentDocument();
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        EXPECT_FALSE(window->close());
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Save Project?");
        EXPECT_EQ(boxes.seen()[0].text, "Your project has been modified\n\nWould you like to save before closing?");
        QStringList buttons = boxes.seen()[0].buttons;
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Cancel", "&Discard", "&Save"}));
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(currentDocument(), document);
    EXPECT_EQ(document->ShapeCount(), 1);
    EXPECT_TRUE(document->modified);
    EXPECT_FALSE(appClosing());
    EXPECT_FALSE(window->projectFiles().closeAccepted());

    // An untitled project saved from the question goes through Save As; a
    // cancelled Save As keeps the window too.
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Save")});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(requests.size(), 1);
        EXPECT_EQ(currentDocument(), document);
    }
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Discard")});
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(window->projectFiles().closeAccepted());
        EXPECT_EQ(currentDocument(), nullptr);
    }
}

// A closed project leaves no shape alive; one that outlives it (held
// elsewhere) is reported in the debug log with the count.
TEST_F(MainWindowFiles, AClosedProjectReportsOnlyTheShapesThatOutliveIt)
{
    const QString line = QStringLiteral("Shape count after close (should be zero):");
    modifyProject();
    {
        MessageCapture log;
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Discard")});
        ASSERT_TRUE(window->projectFiles().closeProject());
        EXPECT_TRUE(log.messages().filter(line).isEmpty()) << log.messages().join(u'\n').toStdString();
    }
    std::unique_ptr<Shape> kept(square(0.0f));
    MessageCapture log;
    ASSERT_TRUE(window->projectFiles().closeProject());
    EXPECT_EQ(log.messages().filter(line), QStringList(line + QStringLiteral(" 1")));
}

TEST_F(MainWindowFiles, UpperCaseProjectOpensByDropAndByFileOpen)
{
    const QString project = writeProject("PART.QVPJ2", 3);
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(project), QUrl::fromLocalFile(writeProject("second.qvpj2", 1))});
    window->projectFiles().openByFileType(&dropped, Point2(0.0f, 0.0f));
    EXPECT_EQ(currentDocument()->ShapeCount(), 3) << "only the first project of a drop opens";
    EXPECT_EQ(currentDocument()->fileName, project);
    EXPECT_FALSE(currentDocument()->modified);
    EXPECT_EQ(prefs->RecentFiles.value(0), project);

    MainWindowTestAccess::form(*window).action_New->trigger();
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
    answers = {project};
    ASSERT_TRUE(MainWindowTestAccess::form(*window).action_Open->isEnabled());
    MainWindowTestAccess::form(*window).action_Open->trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].filters.join(' ').contains("*.QVPJ2"));
    EXPECT_EQ(currentDocument()->ShapeCount(), 3);
    EXPECT_EQ(currentDocument()->fileName, project);
}

// A project saved for another origin corner is turned to this machine's as it
// opens; that is no change of the user's, so New asks nothing, while an edit
// still marks the project.
TEST_F(MainWindowFiles, AProjectTurnedToTheMachinesOriginAsItOpensIsNotModified)
{
    const QString project = writeProject("corner.qvpj2", 2); // written with no machine: no mirroring
    UserDevice* machine = selectNewDevice();
    machine->MirrorX = true;
    window->projectFiles().openProject(project);
    ASSERT_EQ(currentDocument()->ShapeCount(), 2);
    EXPECT_TRUE(currentDocument()->MirrorX) << "turned to the machine's origin";
    EXPECT_FALSE(currentDocument()->modified);
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
    MainWindowTestAccess::form(*window).action_New->trigger();
    EXPECT_TRUE(boxes.seen().isEmpty()) << "New asks nothing of an untouched project";
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
}

// A project that replaces the current one starts without the old one's
// alignment to print-and-cut targets and with the default variable text.
TEST_F(MainWindowFiles, AnotherProjectEndsTheTargetAlignmentAndResetsTheVariableText)
{
    const QString drawing = path("drawing.svg");
    writeTestFile(drawing, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40mm\" height=\"20mm\" "
                           "viewBox=\"0 0 40 20\"><rect x=\"5\" y=\"5\" width=\"10\" height=\"10\"/></svg>");
    // Written with the default variable text, which a project carries.
    const QString project = writeProject("next.qvpj2", 1);
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"New", [this] { form().action_New->trigger(); }},
        {"a drawing opened as a project", [&] { window->projectFiles().openFile(drawing, true, false, false); }},
        {"a dropped project", [&] { window->projectFiles().openByFileType({project}, {}); }},
    };
    for (const Case& c : cases) {
        form().actionAlign_Output_to_Targets->setChecked(true);
        VariableText& variables = variableText();
        variables.fileName = path("rows.csv");
        variables.current = 41;
        variables.increment = 5;
        variables.autoAdvance = true;
        currentDocument()->modified = false; // the imported drawing would ask to be saved
        c.replace();
        EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked()) << c.name;
        EXPECT_FALSE(form().actionAlign_Output_to_Targets_no_scaling->isChecked()) << c.name;
        EXPECT_TRUE(variables.fileName.isEmpty()) << c.name;
        EXPECT_EQ(variables.current, 0) << c.name;
        EXPECT_EQ(variables.increment, 1) << c.name;
        EXPECT_FALSE(variables.autoAdvance) << c.name;
    }
    EXPECT_EQ(currentDocument()->ShapeCount(), 1) << "the dropped project is open";
}

// A dropped device profile joins the device list, becomes the current device
// and is announced; the files dropped with it are left alone. While the
// machine is busy the drop is refused.
TEST_F(MainWindowFiles, ADroppedDeviceProfileBecomesTheCurrentDevice)
{
    const QString profile = path("shop.qvdev");
    const QJsonObject device{{"Name", "No Machine"}, {"Type", "None"}, {"DisplayName", "Dropped Design"},
                             {"GUID", "Dropped001"}, {"Width", 300}, {"Height", 200}};
    writeTestFile(profile, QJsonDocument(QJsonObject{{"DeviceList", QJsonArray{device}}}).toJson());
    const QString drawing = writeProject("after.qvpj2", 2);
    const qsizetype before = prefs->DeviceList.size();
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        window->projectFiles().openByFileType({profile, drawing}, {});
        ASSERT_EQ(prefs->DeviceList.size(), before + 1);
        ASSERT_NE(currentDevice(), nullptr);
        EXPECT_EQ(currentDevice()->DisplayName, QStringLiteral("Dropped Design"));
        EXPECT_EQ(form().cbDeviceList->currentText(), QStringLiteral("Dropped Design"));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Device Profile Imported"));
    }
    EXPECT_EQ(currentDocument()->ShapeCount(), 0) << "the project dropped after the profile is not opened";
    EXPECT_TRUE(currentDocument()->fileName.isEmpty());

    // A busy driver keeps its device: switching now would end the job.
    struct BusyDriver : Protocol_Dummy {
        bool IsBusy() override { return true; }
    } busy;
    setCurrentProtocol(&busy);
    const UserDevice* current = currentDevice();
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    window->projectFiles().openByFileType({profile}, {});
    EXPECT_EQ(prefs->DeviceList.size(), before + 1);
    EXPECT_EQ(currentDevice(), current);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Device Profile Not Imported"));
    setCurrentProtocol(nullptr);
}

// A dropped profile's firmware path is not taken (a board without firmware
// would be loaded from it unasked); its other paths are, and the notice says
// what was left out.
TEST_F(MainWindowFiles, ADroppedDeviceProfileLeavesItsFirmwarePathOutAndSaysSo)
{
    const QString profile = path("marker.qvdev");
    const QJsonObject settings{{"JczFirmwareFile", "/home/other/lmc.hex"}, {"CorrectionFile", "/lens/field.cor"}};
    const QJsonObject device{{"Name", "No Machine"}, {"Type", "None"}, {"DisplayName", "Shared Marker"},
                             {"GUID", "Dropped002"}, {"Width", 110}, {"Height", 110}, {"Settings", settings}};
    writeTestFile(profile, QJsonDocument(QJsonObject{{"DeviceList", QJsonArray{device}}}).toJson());
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    window->projectFiles().openByFileType({profile}, {});
    ASSERT_NE(currentDevice(), nullptr);
    EXPECT_EQ(currentDevice()->DisplayName, QStringLiteral("Shared Marker"));
    EXPECT_FALSE(currentDevice()->Settings.contains("JczFirmwareFile"));
    EXPECT_EQ(currentDevice()->Settings.value("CorrectionFile").toString(), QStringLiteral("/lens/field.cor"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Device Profile Imported"));
    EXPECT_TRUE(boxes.seen()[0].text.contains("These firmware files were not imported")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.seen()[0].text.contains("Shared Marker: /home/other/lmc.hex")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(prefs->importedFirmwareDropped.isEmpty()) << "the notice took them";
}

// A dropped profile's camera keeps the lens calibrations that can be and
// leaves out one that cannot (negative focal lengths), the notice saying so
// in the calibration wizard's words.
TEST_F(MainWindowFiles, ADroppedDeviceProfileLeavesALensThatCannotBeOutAndSaysSo)
{
    const QString profile = path("camera.qvdev");
    const QJsonObject camera =
        cameraWithLenses("Bed Camera", {ordinaryLensRecord("Ordinary"), negativeFocalLensRecord("Negative")});
    const QJsonObject device{{"Name", "No Machine"}, {"Type", "None"}, {"DisplayName", "Camera Machine"},
                             {"GUID", "Dropped003"}, {"Width", 300}, {"Height", 200},
                             {"Settings", QJsonObject{{"Cameras", QJsonArray{camera}}}}};
    writeTestFile(profile, QJsonDocument(QJsonObject{{"DeviceList", QJsonArray{device}}}).toJson());
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    window->projectFiles().openByFileType({profile}, {});
    ASSERT_NE(currentDevice(), nullptr);
    ASSERT_EQ(currentDevice()->Cameras.size(), 1);
    const auto& lenses = currentDevice()->Cameras[0]->LensCalibrations;
    ASSERT_EQ(lenses.size(), 1);
    EXPECT_EQ(lenses[0]->name, QStringLiteral("Ordinary"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Device Profile Imported"));
    const QString words = QStringLiteral("Bed Camera: Negative: ") + lensRefusalText(LensRefusal::FocalLength);
    EXPECT_TRUE(boxes.seen()[0].text.contains("These lens calibrations were not imported")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.seen()[0].text.contains(words)) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(prefs->importedCalibrationsRefused.isEmpty()) << "the notice took them";
}

// The window's close ends an open tool window first (its close handling runs
// while the project is still there) and keeps in the machine's record which
// docks it showed.
TEST_F(MainWindowFiles, ClosingTheWindowEndsTheToolWindowAndKeepsTheMachinesDocks)
{
    UserDevice machine;
    machine.Name = QStringLiteral("No Machine");
    appStartupRecord().device = &machine;
    windowParts(*window).moveDock()->hide();
    windowParts(*window).cutLibraryDock()->show();
    QList<int> results;
    bool projectThere = false;
    auto* tool = new QDialog(window.get());
    ASSERT_TRUE(window->showToolWindow(tool, false, [&](int result) {
        results.append(result);
        projectThere = currentDocument() != nullptr;
    }));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(results, QList<int>{QDialog::Rejected});
    EXPECT_TRUE(projectThere);
    EXPECT_EQ(machine.Settings.value("DockState_Move"), QJsonValue(false));
    EXPECT_EQ(machine.Settings.value("DockState_CutLibrary"), QJsonValue(true));
    appStartupRecord().device = nullptr;
}

TEST_F(MainWindowFiles, NewerVersionAsksAndABrokenProjectSaysItCouldNotBeRead)
{
    const QString project = writeProject("newer.qvpj2", 2);
    QByteArray bytes = readTestFile(project);
    const qsizetype at = bytes.indexOf("AppVersion=\"");
    ASSERT_GE(at, 0);
    const qsizetype end = bytes.indexOf('"', at + 12);
    bytes.replace(at, end - at + 1, "AppVersion=\"99.0.00\"");
    writeTestFile(project, bytes);
    for (const auto& [button, shapes] : {std::pair{QString("&No"), 0}, std::pair{QString("&Yes"), 2}}) {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(button)});
        window->projectFiles().openFile(project, true, false, false);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Project created with newer version");
        EXPECT_TRUE(boxes.seen()[0].text.contains("(99.0.00)"));
        EXPECT_EQ(currentDocument()->ShapeCount(), shapes);
    }

    const QString broken = path("broken.qvpj2");
    writeTestFile(broken, "this is no project");
    MessageBoxDriver boxes({MessageBoxDriver::close()});
    window->projectFiles().openFile(broken, true, false, false);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("The project '" + broken + "' could not be read"))
        << boxes.seen()[0].text.toStdString();
    ASSERT_NE(currentDocument(), nullptr);
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
    EXPECT_TRUE(currentDocument()->fileName.isEmpty());
}

// The open itself refuses what is no regular file, so a FIFO put where a
// checked project was cannot hang the window.
TEST_F(MainWindowFiles, OpeningAFifoNamedLikeAProjectSaysItIsNotFoundWithoutWaiting)
{
    const QString fifo = path("pipe.qvpj2");
    FifoWatchdog watchdog(fifo);
    ASSERT_TRUE(watchdog.made());
    MessageBoxDriver boxes({MessageBoxDriver::close()});
    window->projectFiles().openFile(fifo, true, false, false);
    EXPECT_FALSE(watchdog.releasedABlockedReader());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Project not found");
    EXPECT_TRUE(currentDocument()->fileName.isEmpty());
}

TEST_F(MainWindowFiles, FirstSaveOfANameTakenFromArtAsksWhenThatFileExists)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("drawing.png")));
    writeTestFile(path("drawing.qvpj2"), "the user's project");
    window->projectFiles().openFile(path("drawing.png"), true, false, false);
    EXPECT_EQ(currentDocument()->fileName, path("drawing.qvpj2"));
    EXPECT_EQ(currentDocument()->ShapeCount(), 1);
    EXPECT_EQ(prefs->LastImportPath, temp.path());

    MainWindowTestAccess::form(*window).action_Save->trigger(); // the dialog is cancelled
    EXPECT_EQ(requests.size(), 1) << "saved over an existing file without asking";
    EXPECT_EQ(readTestFile(path("drawing.qvpj2")), "the user's project");
    currentDocument()->modified = false;
}

// The window's command port, moved off the program's port and runtime folder.
class MainWindowCommandPort : public MainWindowFiles
{
protected:
    void SetUp() override
    {
        MainWindowFiles::SetUp();
        ASSERT_TRUE(runtime.isValid());
        prefs->AcceptLocalCommands = true;
        listenPort = CommandPortLink::freePort();
        window->projectFiles().commandPort().setListenPort(listenPort);
        window->projectFiles().commandPort().setRuntimeFolder(runtime.path());
        window->projectFiles().commandPort().rebind();
        ASSERT_TRUE(window->projectFiles().commandPort().isBound());
    }

    QByteArray askOverUdp(const QByteArray& datagram)
    {
        link.send(datagram, listenPort);
        if (!QTest::qWaitFor([&] { return window->projectFiles().commandPort().readPending() > 0; }, 5000))
            return "(not read)";
        return link.answer();
    }
    // A command on the user's own local socket, as the user's programs send it.
    QByteArray ask(const QByteArray& command)
    {
        return askLocalSocket(window->projectFiles().commandPort().localServerPath(), command);
    }

    SocketFolder runtime;
    quint16 listenPort = 0;
    CommandPortLink link;
};

TEST_F(MainWindowFiles, NothingListensOnTheCommandPortWhileThePreferenceIsOff)
{
    EXPECT_FALSE(prefs->AcceptLocalCommands);
    window->projectFiles().commandPort().rebind();
    EXPECT_FALSE(window->projectFiles().commandPort().isBound());
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), CommandPort::defaultListenPort));
}

TEST_F(MainWindowCommandPort, LoadFileOpensAProjectAndAFifoIsRefusedWhileTheWindowAnswers)
{
    const QString project = writeProject("part.qvpj2", 2);
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_EQ(ask("XYZ"), "?");
    EXPECT_EQ(ask("LOADFILE:" + project.toUtf8()), "OK");
    EXPECT_EQ(currentDocument()->fileName, project);
    EXPECT_EQ(currentDocument()->ShapeCount(), 2);

    const QString fifo = path("pipe.qvpj2");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ask("LOADFILE:" + fifo.toUtf8()), "!");
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_EQ(currentDocument()->fileName, project);
}

TEST_F(MainWindowCommandPort, ForceLoadCopiesTheModifiedProjectAsideFirst)
{
    modifyProject();
    const QString project = writeProject("part.qvpj2", 2);
    EXPECT_EQ(ask("FORCELOAD:" + project.toUtf8()), "OK"); // no save question
    EXPECT_EQ(currentDocument()->ShapeCount(), 2);
    const QStringList copies = files("appdata/autosave");
    ASSERT_EQ(copies.size(), 1);
    ProjectDocument copy;
    ASSERT_TRUE(loadProjectFile(copy, path("appdata/autosave/" + copies[0])).ok);
    EXPECT_EQ(copy.ShapeCount(), 1);
    const QList<AutosaveKeeper::RestoreRecord> records = AutosaveKeeper::findRestoreRecords(path("settings"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].offerable);
    EXPECT_EQ(records[0].copyPath, path("appdata/autosave/" + copies[0]));

    // A copy that cannot be written refuses the command and keeps the project.
    modifyProject();
    writeTestFile(path("blocked"), "not a folder");
    window->autosave()->setFolders(path("blocked/autosave"), path("settings"));
    EXPECT_EQ(ask("FORCELOAD:" + writeProject("other.qvpj2", 1).toUtf8()), "!");
    EXPECT_EQ(currentDocument()->ShapeCount(), 3);
    EXPECT_TRUE(currentDocument()->modified);
    currentDocument()->modified = false;
}

TEST_F(MainWindowCommandPort, EveryCommandButPingIsRefusedWhileAModalDialogIsOpen)
{
    QDialog modal(window.get());
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_EQ(ask("LOADFILE:" + writeProject("part.qvpj2", 2).toUtf8()), "!");
    EXPECT_EQ(ask("CLOSE"), "!");
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
    EXPECT_TRUE(window->isVisible());
}

// UDP cannot tell who sent a datagram: START over UDP starts nothing, with a
// key or without; on the user's own local socket the job starts.
TEST_F(MainWindowCommandPort, StartOverUdpStartsNothingButTheLocalSocketStartsTheJob)
{
    int starts = 0;
    window->projectFiles().setCommandStart([&] {
        ++starts;
        return true;
    });
    Protocol_Dummy driver;
    setCurrentProtocol(&driver);
    EXPECT_EQ(askOverUdp("START"), "!");
    EXPECT_EQ(askOverUdp("TOKEN:" + QByteArray(64, '0') + " START"), "!");
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(askOverUdp("STATUS"), "OK") << "asking is answered";
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(starts, 1);

    const QString project = writeProject("part.qvpj2", 2);
    EXPECT_EQ(askOverUdp("LOADFILE:" + project.toUtf8()), "!");
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
    EXPECT_EQ(ask("LOADFILE:" + project.toUtf8()), "OK");
    EXPECT_EQ(currentDocument()->fileName, project);
    setCurrentProtocol(nullptr);
}

// Another program holding the port is shown beside the switch that turns it
// on, and logged once.
TEST_F(MainWindowCommandPort, ABindFailureIsShownInTheSettingsAndTheLog)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const QString where = QStringLiteral("127.0.0.1:%1").arg(holder.localPort());
    MessageCapture log;
    window->projectFiles().commandPort().setListenPort(holder.localPort());
    windowParts(*window).uiTimerTick();
    windowParts(*window).uiTimerTick();
    EXPECT_FALSE(window->projectFiles().commandPort().isBound());
    EXPECT_EQ(log.messages().filter(where).size(), 1);

    SettingsDialog settings(*globalPreferences(), window.get());
    settings.show();
    auto* shown = settings.findChild<QLabel*>("lbCommandPortProblem");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().contains(where)) << shown->text().toStdString();
    EXPECT_FALSE(shown->isHidden());
}

TEST_F(MainWindowCommandPort, StartGoesThroughTheStartRoadOnlyWithAnIdleDriver)
{
    int starts = 0;
    window->projectFiles().setCommandStart([&] {
        ++starts;
        return true;
    });
    EXPECT_EQ(ask("START"), "!") << "no driver";
    EXPECT_EQ(ask("STATUS"), "!");
    Protocol_Dummy driver;
    setCurrentProtocol(&driver);
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(ask("STATUS"), "OK");
    EXPECT_EQ(starts, 1);
    setCurrentProtocol(nullptr);
}

} // namespace
