// A first job, end to end, as a new user walks it in the program's own window
// (built as main builds it) and the README tells it: the first start's
// questions, a GRBL machine added through the device list and its wizard, its
// port's path typed into the port box, an SVG imported, two layers set,
// the preview and Start, the fake controller's whole program read back by
// LinuxCNC's interpreter, the same job saved as a G-code file, the project
// saved, the program quit and started again, the project reopened from the
// recent list. Each stage names itself in its failures.
#include "app/messages/ModalDialogDriver.h"
#include "TestPaths.h"
#include "app/road/RoadDrawing.h"
#include "app/road/RoadSteps.h"

#include "DocumentSnapshot.h"
#include "FakeGcodeController.h"
#include "Rs274Interpreter.h"
#include "ScopedVariable.h"
#include "TestFiles.h"
#include "WaitUntil.h"

#include "mainwindow/MainWindow.h"
#include "app/MainWindowTestAccess.h"
#include "devices/DeviceController.h"
#include "files/ProjectFiles.h"
#include "prefs/Preferences.h"
#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/NewDeviceWizard.h"
#include "canvas/PreviewDialog.h"
#include "widgets/FileDialog.h"
#include "layers/CutComboBox.h"
#include "layers/CutSettingTreeItem.h"
#include "ui_MainWindow.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"
#include "window/StatusBarControls.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>

using namespace road;

namespace {

constexpr int grblBufferBytes = 128; // GRBL's serial receive buffer
constexpr int lineIntervalMs = 1;    // the fake's parser takes one line per millisecond
constexpr int jobTimeoutMs = 120000;
constexpr float lineFeed = 600.0f; // mm/min
constexpr float linePower = 30.0f; // %
// GRBL's spindle range is 0 to 1000 unless "$30" says otherwise.
constexpr float grblMaxS = 1000.0f;
const QString machineName = QStringLiteral("Shop laser");
const QString streamEnd = QStringLiteral("Stream completed in");

} // namespace

// The program in this process, over a fresh home: its settings folder, the
// desktop's folders and the runtime folder are temporary, and a fake GRBL
// controller with a 128-byte receive buffer waits on a pty pair.
class FirstJobRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        freshProcessState();
        fake.setReceiveBuffer(grblBufferBytes, lineIntervalMs);
        ASSERT_TRUE(fake.start());
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            dialogCaptions.append(request.caption);
            if (fileAnswers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{fileAnswers.takeFirst()}, 0};
        });
    }

    void TearDown() override
    {
        session.reset();
        setFileDialogRunner({});
        freshProcessState();
    }

    // The program's start from its preferences to its shown window, as main
    // runs it. The system's own serial ports are kept out of the port search,
    // so that no real controller is ever opened.
    void startProgram()
    {
        session = std::make_unique<ProgramSession>();
        session->preferences().portExclusions().setExcludedPorts(systemPortNames());
        windowParts(session->window()).devices().serialPortSource = [] { return QList<SerialPortDescription>(); };
        session->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    static QStringList systemPortNames()
    {
        QStringList names;
        for (const SerialPortDescription& port : systemSerialPorts())
            names.append(port.name);
        return names;
    }

    MainWindow& window() { return session->window(); }
    Ui::MainWindow& form() { return MainWindowTestAccess::form(session->window()); }
    Preferences& preferences() { return session->preferences(); }

    QList<QByteArray> received() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray()); // the status polls
        lines.removeAll(QByteArray("$G")); // the stream's queries that prove its count
        return lines;
    }

    QTreeWidgetItem* rowOf(const CutSetting* layer) { return layerRow(form().tvCutSettings, layer); }
    // README.md's "A first job", its spaces made single.
    static QString readmeFirstJob()
    {
        QFile readme(testpaths::testData(QStringLiteral("../../README.md")));
        EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll()).simplified();
        const qsizetype start = text.indexOf(QLatin1String("## A first job"));
        return start < 0 ? QString() : text.mid(start, text.indexOf(QLatin1String("## "), start + 3) - start);
    }

    void clickRow(QTreeWidgetItem* row) { road::clickRow(form().tvCutSettings, row); }

    FreshHome home;
    FakeGcodeController fake;
    std::unique_ptr<ProgramSession> session;
    QStringList fileAnswers;
    QStringList dialogCaptions;
};

TEST_F(FirstJobRoad, FromTheFirstStartToTheFinishedJobAndTheReopenedProject)
{
    if (!rs274::available())
        GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
    const QString svg = testpaths::testData(QStringLiteral("road/first-job.svg"));
    const QString gcodeFile = home.filePath("work/first-job.gc");
    const QString projectFile = home.filePath("work/first-job.qvpj2");
    ASSERT_TRUE(QDir().mkpath(home.filePath("work")));
    UserDevice* machine = nullptr;
    CutSetting* lineLayer = nullptr;
    CutSetting* fillLayer = nullptr;
    QByteArray streamed;
    QString savedContent;

    ASSERT_TRUE(stage("first start", [&] {
        // Ready before the window shows: its first questions may come before it is seen exposed.
        using Driver = ModalDialogDriver;
        Driver steps({
            closeFirstRunNotes(),
            Driver::on<EULAViewer>("accept the agreement",
                                   [this](EULAViewer& d) {
                                       EXPECT_EQ(form().cbDeviceList->count(), 0) << "a new user has no machine yet";
                                       clickDialogButton(d, QDialogButtonBox::Ok);
                                   }),
            Driver::on<DevicesDialog>(
                "close the empty device list", [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); },
                [](DevicesDialog& d) { return d.devices().empty(); }),
            Driver::on<InitialDeviceDialog>("go back to create a device",
                                            [](InitialDeviceDialog& d) { click(child<QPushButton>(d, "pbGoBack")); }),
            Driver::on<DevicesDialog>(
                "create a device manually", [](DevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); },
                [](DevicesDialog& d) { return d.devices().empty(); }),
            Driver::on<NewDeviceWizard>("add a GRBL machine",
                                        [](NewDeviceWizard& w) { addGrblMachine(w, machineName, 300, 200); }),
            Driver::on<DevicesDialog>(
                "keep the new device", [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); },
                [](DevicesDialog& d) { return d.devices().size() == 1; }),
        });
        startProgram();
        walk(steps);
        ASSERT_EQ(preferences().DeviceList.size(), 1);
        machine = preferences().DeviceList.first();
        EXPECT_EQ(machine->Name, "GRBL");
        EXPECT_EQ(machine->DisplayName, machineName);
        EXPECT_FALSE(preferences().LastAcceptedEULA.isEmpty());
        ASSERT_EQ(form().cbDeviceList->count(), 1) << "the device box follows the device list";
        EXPECT_EQ(form().cbDeviceList->currentText(), machineName);
        EXPECT_EQ(currentDevice(), machine);
    }));

    ASSERT_TRUE(stage("connect the machine", [&] {
        // No system list shows a pty, which is no USB bridge: the port box
        // offers "(Auto)" alone, and the README's step 2 types its path.
        QComboBox* ports = form().cbSerialPort;
        ASSERT_EQ(ports->count(), 1);
        EXPECT_EQ(ports->itemText(0), "(Auto)");
        ASSERT_NE(ports->lineEdit(), nullptr) << "the port box takes a typed path";
        EXPECT_TRUE(readmeFirstJob().contains(QLatin1String("it shows just \"(Auto)\"; type the port's path into the box")));
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), fake.devicePath());
        QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the connect queries reach the controller";
        ASSERT_NE(currentProtocol(), nullptr);
        ASSERT_TRUE(waitUntil([] { return currentProtocol()->IsIdle(); }, 10000));
        EXPECT_EQ(form().cbSerialPort->currentData().toString(), fake.devicePath());
        EXPECT_FALSE(form().pbStart->isHidden());
    }));

    ASSERT_TRUE(stage("import the drawing", [&] {
        fileAnswers = {svg};
        form().actionImport->trigger();
        ASSERT_EQ(dialogCaptions.size(), 1);
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        ASSERT_EQ(drawing.layers().size(), 3) << "outlines and text, the filled shape, the image";
        lineLayer = drawing.layerOf(ShapeKind::Rect); // the outlines and the glyphs
        fillLayer = drawing.pathLayerOtherThan(lineLayer);
        ASSERT_NE(lineLayer, nullptr);
        ASSERT_NE(fillLayer, nullptr);
        EXPECT_EQ(drawing.layerOf(ShapeKind::Ellipse), lineLayer);
        EXPECT_EQ(drawing.bitmapCount(), 1);
    }));

    ASSERT_TRUE(stage("set the layers", [&] {
        window().activateWindow(); // as the user's click on it does
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTreeWidgetItem* line = rowOf(lineLayer);
        clickRow(line);
        // The modes of a vector layer, as the README's step 3 names them.
        QStringList modes;
        for (int i = 0; i < cutComboBox(form().tvCutSettings, line)->count(); ++i)
            modes << cutComboBox(form().tvCutSettings, line)->itemText(i);
        EXPECT_EQ(modes, QStringList({"Line", "Fill", "Offset Fill"}));
        EXPECT_TRUE(readmeFirstJob().contains(QStringLiteral("mode (%1, %2 or %3;").arg(modes.value(0), modes.value(1), modes.value(2))));
        chooseByKeys(cutComboBox(form().tvCutSettings, line), cutTypeDisplayName(CutType_Cut));
        const double speedFactor = form().sbSpeed->value() / double(lineLayer->ConstParams().speed);
        typeInto(form().sbSpeed, QString::number(lineFeed / 60.0 * speedFactor));
        typeInto(form().sbMaxPower, QString::number(linePower));
        EXPECT_EQ(lineLayer->ConstParams().type, CutType_Cut);
        EXPECT_FLOAT_EQ(lineLayer->ConstParams().speed * 60.0f, lineFeed) << "mm/s inside";
        EXPECT_FLOAT_EQ(lineLayer->ConstParams().maxPower, linePower);

        QTreeWidgetItem* fill = rowOf(fillLayer);
        clickRow(fill);
        chooseByKeys(cutComboBox(form().tvCutSettings, fill), cutTypeDisplayName(CutType_Scan));
        EXPECT_EQ(fillLayer->ConstParams().type, CutType_Scan);
    }));

    ASSERT_TRUE(stage("preview and start", [&] {
        fake.clearRecord();
        ModalDialogDriver steps({ModalDialogDriver::on<PreviewDialog>(
            "start from the preview", [](PreviewDialog& d) { click(buttonWithText(d, QStringLiteral("Start"))); })});
        form().actionPreview->trigger();
        walk(steps);
        const bool ended = QTest::qWaitFor(
            [&] { return windowParts(window()).statusBarControls().messageLabel()->text().startsWith(streamEnd); }, jobTimeoutMs);
        ASSERT_TRUE(ended) << "status line: " << windowParts(window()).statusBarControls().messageLabel()->text().toStdString();
        ASSERT_TRUE(waitUntil([] { return currentProtocol()->IsIdle(); }, 10000));
    }));

    ASSERT_TRUE(stage("the controller's program", [&] {
        const QList<QByteArray> lines = received();
        streamed = lines.join('\n') + '\n';
        EXPECT_EQ(fake.overflowBytes(), 0) << "the receive buffer never overflowed";
        EXPECT_LE(fake.maxBuffered(), grblBufferBytes);
        EXPECT_GT(lines.size(), 100);
        QString failure;
        const QStringList canon = rs274::interpret(streamed, failure);
        ASSERT_FALSE(canon.isEmpty()) << failure.toStdString();
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        const RoadDrawing::Match match = drawing.match(rs274::burningMoves(canon), lineLayer, fillLayer);
        EXPECT_TRUE(match.unplaced.isEmpty()) << match.unplaced.join('\n').toStdString();
        EXPECT_GT(match.lineMoves, 0);
        EXPECT_NEAR(match.lineLength, drawing.outlineLength(lineLayer), 0.01 * drawing.outlineLength(lineLayer));
        EXPECT_GT(match.fillMoves, 0);
        EXPECT_GT(match.imageMoves, 0);
        for (const float feed : match.lineFeeds)
            EXPECT_FLOAT_EQ(feed, lineFeed);
        for (const float power : match.linePowers)
            EXPECT_FLOAT_EQ(power, linePower / 100.0f * grblMaxS);
    }));

    ASSERT_TRUE(stage("the status line", [&] {
        EXPECT_TRUE(windowParts(window()).statusBarControls().messageLabel()->text().startsWith(streamEnd))
            << windowParts(window()).statusBarControls().messageLabel()->text().toStdString();
    }));

    ASSERT_TRUE(stage("save the G-code", [&] {
        fake.clearRecord();
        fileAnswers = {gcodeFile};
        click(form().pbSaveToUFile);
        EXPECT_EQ(dialogCaptions.last(), "Save GCode");
        // The file starts with comment lines naming the program and the device, which the stream leaves out.
        QList<QByteArray> program = readTestFile(gcodeFile).split('\n');
        program.removeIf([](const QByteArray& line) { return line.startsWith(';'); });
        EXPECT_EQ(program.join('\n'), streamed) << "the saved file is the streamed program";
        EXPECT_TRUE(received().isEmpty()) << "saving sends nothing";
    }));

    ASSERT_TRUE(stage("save the project", [&] {
        fileAnswers = {projectFile};
        form().action_Save->trigger();
        ASSERT_TRUE(QFileInfo::exists(projectFile));
        EXPECT_EQ(currentDocument()->fileName, projectFile);
        EXPECT_FALSE(currentDocument()->modified);
        savedContent = DocumentSnapshot::take(*currentDocument(), nullptr).content();
    }));

    ASSERT_TRUE(stage("quit", [&] {
        form().actionExit->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }));
        EXPECT_TRUE(window().projectFiles().closeAccepted());
        session.reset();
        ASSERT_TRUE(QFileInfo::exists(home.filePath("settings/prefs.ini"))) << "the preferences were saved";
    }));

    ASSERT_TRUE(stage("start again", [&] {
        freshProcessState();
        fake.clearRecord();
        startProgram();
        ASSERT_EQ(preferences().DeviceList.size(), 1);
        EXPECT_EQ(form().cbDeviceList->currentText(), machineName);
        EXPECT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the machine connects again on its remembered port";
        // No question on this start: the agreement is accepted and a machine exists.
        QTest::qWait(200);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(currentDocument()->ShapeCount(), 0) << "an empty project";
    }));

    ASSERT_TRUE(stage("reopen from the recent list", [&] {
        QMenu* recent = nullptr;
        for (QMenu* menu : form().menu_File->findChildren<QMenu*>())
            if (menu->title() == QStringLiteral("&Recent Projects"))
                recent = menu;
        ASSERT_NE(recent, nullptr);
        ASSERT_TRUE(recent->isEnabled());
        QAction* first = recent->actions().value(0);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->isVisible());
        EXPECT_EQ(first->data().toString(), projectFile);
        first->trigger();
        EXPECT_EQ(currentDocument()->fileName, projectFile);
        EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), nullptr).content().toStdString(),
                  savedContent.toStdString());
    }));
}
