// The program as main builds it, the device's start checklist on and no laser
// attached (a GRBL machine without its controller, a JCZ marker without its
// board), a drawing imported: every path that starts or sends a job asks and
// refuses with the words of the laser panel's Start, in the same order. The
// panel's Start, its key, the Preview's Start, the test patterns' Start, the
// File List's Start and Upload, Run from disk, Repeat Marking's Start and the
// command port's START; the File List's Start with no file chosen says so.
#include "app/messages/MessageBoxDriver.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"
#include "app/shell/CommandPortLink.h"

#include "TestPaths.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "canvas/PreviewDialog.h"
#include "mainwindow/MainWindow.h"
#include "runtools/RepeatMarking_Galvo.h"
#include "shell/CommandPort.h"
#include "testpatterns/FocusTest.h"
#include "testpatterns/IntervalTest.h"
#include "testpatterns/MaterialTest.h"
#include "ui_MainWindow.h"

#include "laser/framework/Protocol.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace road;

namespace {

const QString checklist = QStringLiteral("Lid closed, air assist on?");

struct Box {
    QString title;
    QString text;
    bool operator==(const Box&) const = default;
};
using Boxes = QList<Box>;

void PrintTo(const Box& box, std::ostream* out)
{
    *out << '"' << box.title.toStdString() << "\": \"" << box.text.toStdString() << '"';
}

// Yes where a box asks (the checklist), Close for every other.
MessageBoxDriver::Action yesOrClose()
{
    return [](QMessageBox& box) {
        if (QAbstractButton* yes = box.button(QMessageBox::Yes))
            yes->click();
        else
            MessageBoxDriver::close()(box);
    };
}

// What the press showed, every box answered Yes or closed.
Boxes answered(const std::function<void()>& press)
{
    MessageBoxDriver driver(QList<MessageBoxDriver::Action>(4, yesOrClose()));
    press();
    Boxes boxes;
    for (const MessageBoxDriver::SeenBox& seen : driver.seen())
        boxes.append({seen.title, seen.text});
    return boxes;
}

QJsonObject withChecklist(QJsonObject device)
{
    device.insert("Checklist", checklist);
    QJsonObject settings = device.value("Settings").toObject();
    settings.insert("Checklist", true);
    device.insert("Settings", settings);
    return device;
}

class StartGateRoad : public ::testing::Test
{
protected:
    void startWith(const QJsonObject& device, bool galvo)
    {
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), withChecklist(device),
                             QJsonObject{{"AcceptLocalCommands", true}});
        freshProcessState();
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitFor([galvo] { return currentProtocol() && currentProtocol()->IsGalvo() == galvo; },
                                    20000));
        ASSERT_FALSE(currentProtocol()->IsConnected()) << "no laser is attached";
        importThroughTheFileDialog(*form().actionImport, testpaths::testData(QStringLiteral("road/grbl-firmware.svg")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return form().pbStart->isEnabled(); }, 10000)) << "the drawing came in";
    }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    MainWindow& window() { return session->window(); }
    Ui::MainWindow& form() { return MainWindowTestAccess::form(window()); }

    // What the laser panel's Start says: the words every other path must say.
    Boxes panelStart()
    {
        return answered([this] { click(form().pbStart); });
    }

    // A dialog opened from the Laser Tools menu, its Start pressed.
    template <class Dialog>
    Boxes startIn(QAction& action, const char* button = "pbStart")
    {
        Boxes boxes;
        ModalDialogDriver steps({ModalDialogDriver::on<Dialog>("press Start", [&](Dialog& dialog) {
            boxes = answered([&] { click(child<QPushButton>(dialog, button)); });
            dialog.reject();
        })});
        clickMenus(*window().menuBar(), {form().menuLaser_Tools}, action);
        walk(steps);
        return boxes;
    }

    Boxes previewStart()
    {
        // The job runs once the preview has closed: its boxes come after.
        ModalDialogDriver steps({ModalDialogDriver::on<PreviewDialog>(
            "Start in the preview",
            [](PreviewDialog& preview) { click(buttonWithText(preview, QStringLiteral("Start"))); })});
        return answered([&] {
            clickMenus(*window().menuBar(), {form().menuWindow}, *form().actionPreview);
            walk(steps);
        });
    }

    Boxes startKey()
    {
        return answered([this] {
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            form().actionStartLaser->trigger();
        });
    }

    Boxes commandPortStart()
    {
        const QString path = CommandPort::localServerPath(home.runtimeFolder.path());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 10000)) << "the command port listens";
        QByteArray reply;
        Boxes boxes = answered([&] { reply = askLocalSocket(path, "START"); });
        EXPECT_EQ(reply, "!") << "no job started";
        return boxes;
    }

    // Each path's words beside the panel Start's.
    void expectEveryPathSays(const Boxes& words, const QList<std::pair<const char*, std::function<Boxes()>>>& paths)
    {
        for (const auto& [name, press] : paths)
            stage(name, [&, name = name, press = press] { EXPECT_EQ(press(), words) << name; });
    }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(StartGateRoad, EveryStartOfAGrblMachineAsksTheChecklistThenRefusesAlike)
{
    startWith(QJsonObject{{"Name", "GRBL"}, {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                          {"GUID", "grbl-start-gate"}, {"Width", 300.0}, {"Height", 200.0},
                          {"Settings", QJsonObject{{"EnableZ", true}}}}, // the focus test moves Z
              false);
    const Boxes words = panelStart();
    ASSERT_EQ(words.size(), 2) << ::testing::PrintToString(words);
    EXPECT_EQ(words[0], (Box{QStringLiteral("Confirm Start"), checklist}));
    EXPECT_TRUE(words[1].title == "No device found" || words[1].title == "No communication port chosen")
        << words[1].title.toStdString();

    auto* files = qobject_cast<LaserFilesWidget*>(MainWindowTestAccess(window()).laserFilesDock());
    ASSERT_NE(files, nullptr);
    clickMenus(*window().menuBar(), {form().menuWindow}, *files->toggleViewAction());
    ASSERT_TRUE(QTest::qWaitFor([files] { return files->isVisible(); }, 5000)) << "Window > File List";
    QPushButton* fileStart = child<QPushButton>(*files, "pbRun");
    stage("the File List's Start with no file chosen", [&] {
        const Boxes boxes = answered([&] { click(fileStart); });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Choose a file first");
    });
    // A list read before the controller went away.
    auto* row = new QTreeWidgetItem(QStringList{"1", "JOB1", ""});
    files->fileList()->addTopLevelItem(row);
    row->setSelected(true);

    expectEveryPathSays(
        words, {{"the Start key", [&] { return startKey(); }},
                {"the Preview's Start", [&] { return previewStart(); }},
                {"Material Test's Start", [&] { return startIn<MaterialTest>(*form().actionMaterial_Test); }},
                {"Interval Test's Start", [&] { return startIn<IntervalTest>(*form().actionInterval_Test); }},
                {"Focus Test's Start", [&] { return startIn<FocusTest>(*form().actionFocus_Test); }},
                {"the File List's Start", [&] { return answered([&] { click(fileStart); }); }},
                {"the File List's Upload",
                 [&] { return answered([&] { click(child<QPushButton>(*files, "pbUpload")); }); }},
                {"the command port's START", [&] { return commandPortStart(); }}});
}

TEST_F(StartGateRoad, EveryStartOfAMarkerWithoutItsBoardSaysNoLaserConnected)
{
    startWith(QJsonObject{{"Name", "JCZFiber"}, {"DisplayName", "Marker"}, {"Type", "LibUSB"},
                          {"GUID", "start-gate-marker"}, {"Width", 110.0}, {"Height", 110.0}},
              true);
    const Boxes words = panelStart();
    ASSERT_EQ(words.size(), 1) << ::testing::PrintToString(words);
    EXPECT_EQ(words[0].title, "No laser connected");

    expectEveryPathSays(
        words, {{"the Start key", [&] { return startKey(); }},
                {"the Preview's Start", [&] { return previewStart(); }},
                {"Material Test's Start", [&] { return startIn<MaterialTest>(*form().actionMaterial_Test); }},
                {"Repeat Marking's Start",
                 [&] { return startIn<RepeatMarking_Galvo>(*form().actionRepeat_Marking); }},
                {"the command port's START", [&] { return commandPortStart(); }}});
}

// Every file of the program that hands the machine a job (builds one for it,
// generates, streams, stores or runs one) and why its job passes the gate, or
// why what it sends is no job: a new caller fails here until it is placed.
TEST(StartGateCallers, EveryCallThatSendsAJobIsAPathThatPassesTheGate)
{
    const QMap<QString, QString> known = {
        {"app/job/JobRoad.cpp", "the road's back end: processJob asks checkStart for every run and send"},
        {"app/testpatterns/TestPatternJob.cpp", "processJob"},
        {"app/job/AlignmentJob.cpp", "processJob"},
        {"app/runtools/GalvoCorrectionWizard.cpp", "processJob"},
        {"app/editing/ConvertToCut.cpp", "processJob, build only"},
        {"app/runtools/MarkingRunner_GalvoRun.cpp", "the slices of a job processJob passed on after the gate"},
        {"app/job/FrameAdvancedRun.cpp", "the live framing's Start asks checkStart"},
        {"app/job/MachineFile.cpp", "a file run from disk or uploaded to run: asks checkStart"},
        {"app/machine/LaserFilesWidget.cpp", "the File List's Start asks checkStart"},
        {"app/macros/MacroSend.cpp", "a macro: the user's own controller commands, no job"},
        {"app/vendor/GCodeSender.cpp", "the vendor guides' machine procedures, no job"},
        {"app/vendor/Vexlar2TestFire.cpp", "the test fire the user sets off, no job"},
    };
    const QRegularExpression call(
        QStringLiteral(R"((^|[^:\w])(processJob|SendJob|UploadFile|RunFile|RunFileByName|OutputCuts|GenerateCuts|)"
                       R"(generateBuiltJob)\s*\()"));
    const QDir root(testpaths::testData(QStringLiteral("../..")));
    QStringList callers;
    QDirIterator sources(root.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
        if (call.match(QString::fromUtf8(source.readAll())).hasMatch())
            callers.append(root.relativeFilePath(source.fileName()));
    }
    callers.sort();
    EXPECT_EQ(callers, known.keys()) << "a caller that sends a job must pass JobRoad::checkStart";
}
