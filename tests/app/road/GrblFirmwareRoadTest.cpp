// The first job against Grbl 1.1's own firmware, as a new user walks it: the
// firmware (its simulator, from a fresh settings store) answers on a pty like
// a stock board on USB; the program runs in this process as `main` builds it,
// with its own seams and hooks, every question answered by clicking the real
// message box or file dialog. The stock board reports a 200 x 200 mm travel,
// moves at most 500 mm/min and has laser mode off, so the road meets the size
// notice, the laser-mode question and the warning that the layer asks for
// more than the board moves. What the firmware's planner executed is read back
// and held against the drawing.
#include "app/road/RoadDrawing.h"
#include "app/road/RoadSteps.h"

#include "GrblSimulator.h"
#include "ScopedVariable.h"
#include "Rs274Interpreter.h"
#include "TestPaths.h"

#include "mainwindow/MainWindow.h"
#include "app/MainWindowTestAccess.h"
#include "prefs/Preferences.h"
#include "selection/SelectionBar.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/NewDeviceWizard.h"
#include "move/QXYControl.h"
#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"
#include "ui_MainWindow.h"

#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/Rect2.h"
#include "shapes/ShapeList.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"
#include "window/StatusBarControls.h"

#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <iostream>

using namespace road;

namespace {

constexpr int connectTimeoutMs = 20000;
// The firmware runs in real time at a stock board's 500 mm/min; a loaded machine slows it further.
constexpr int jobTimeoutMs = 360000;
constexpr double bedMm = 200.0; // the stock board's $130 and $131
constexpr float stockRate = 500.0f / 60.0f; // the stock board's $110 and $111, mm/s
constexpr double lengthTolerance = 0.01; // of the outlines' length
const QString machineName = QStringLiteral("Diode laser");
const QString streamEnd = QStringLiteral("Stream completed in");
const QString sizeNoticeTitle = QStringLiteral("Device Size Mismatch");
// Long enough for a notice the connect's listing raises to show.
constexpr int noNoticeWaitMs = 3000;

bool isMessageBox(QWidget& widget, const QString& title)
{
    auto* box = qobject_cast<QMessageBox*>(&widget);
    return box && box->windowTitle() == title;
}

// A message box step: the box with that title, answered by its button; its
// text, when one is given, holds `saying`.
ModalDialogDriver::Step answerBox(const QString& title, const QString& button, const QString& saying = {})
{
    return {QStringLiteral("%1: %2").arg(title, button), [title](QWidget& w) { return isMessageBox(w, title); },
            [button, saying](QWidget& w) {
                auto& box = static_cast<QMessageBox&>(w);
                EXPECT_TRUE(box.text().contains(saying)) << box.text().toStdString();
                clickMessageButton(box, button);
            }};
}

// The lines the program sent that the firmware's G-code parser reads: the
// settings and system commands ("$…") and realtime bytes left out.
QByteArray gcodeSent(const QList<QByteArray>& lines)
{
    QByteArray program;
    for (const QByteArray& line : lines) {
        if (!line.isEmpty() && !line.startsWith('$'))
            program += line + '\n';
    }
    return program;
}

// The program's moves that the firmware's planner took, found by the blocks
// it logged. The log gives each block's end as the sum of the logged blocks'
// steps, and the simulator logs only the newest block each time a byte
// arrives: a block planned in the same moment as another goes unlogged. So a
// logged block is known by its own steps, which match one move of the
// program (to a step, the firmware rounds each end in single precision),
// found in order; the move gives where the block ran.
QList<rs274::Move> plannedMoves(const QList<rs274::Move>& moves, const QList<GrblSimulator::Block>& blocks,
                                QStringList& mismatches)
{
    const auto steps = [](double mm) { return qRound64(mm * GrblSimulator::stepsPerMm); };
    QList<rs274::Move> planned;
    qsizetype next = 0;
    qint64 loggedX = 0, loggedY = 0;
    for (const GrblSimulator::Block& block : blocks) {
        const qint64 dx = steps(block.x) - loggedX;
        const qint64 dy = steps(block.y) - loggedY;
        loggedX += dx;
        loggedY += dy;
        bool found = false;
        for (; next < moves.size() && !found; ++next) {
            const rs274::Move& move = moves.at(next);
            const qint64 mx = steps(move.to.x) - steps(move.from.x);
            const qint64 my = steps(move.to.y) - steps(move.from.y);
            found = std::abs(mx - dx) <= 1 && std::abs(my - dy) <= 1;
            if (found)
                planned.append(move);
        }
        if (!found) {
            mismatches.append(QStringLiteral("a block of %1, %2 steps that the program did not send").arg(dx).arg(dy));
            return planned;
        }
    }
    return planned;
}

} // namespace

class GrblFirmwareRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!GrblSimulator::available(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        if (!rs274::available())
            GTEST_SKIP() << "Skipped: rs274 is not unpacked (scripts/fetch-rs274)";
        QString error;
        ASSERT_TRUE(GrblSimulator::build(error)) << error.toStdString();
        ASSERT_TRUE(firmware.start()) << "the firmware did not come up on its pty";
        freshProcessState();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "The serial line's last transfers:\n" << firmware.transcript().toStdString() << '\n'
                      << (firmware.isRunning() ? "" : "(the firmware had ended)\n");
        session.reset();
        firmware.stop();
        freshProcessState();
    }

    // The program's start as main runs it, from its seams to its shown window.
    // The system's own serial ports are kept out of the port search (a user
    // setting), so that no real controller is ever opened.
    void startProgram()
    {
        session = startShownProgram();
        ASSERT_EQ(emptyProgramSeams(window()).join(", ").toStdString(), "") << "the program installs every seam";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    // The first start's road to a GRBL machine of 300 x 200 mm; its record.
    UserDevice* firstStartWithA300x200Machine()
    {
        // Ready before the window shows: its first questions may come before it is seen exposed.
        ModalDialogDriver steps(firstStartWithGrblMachine(machineName, 300, 200));
        startProgram();
        walk(steps);
        EXPECT_EQ(session->preferences().DeviceList.size(), 1);
        if (session->preferences().DeviceList.isEmpty())
            return nullptr;
        UserDevice* machine = session->preferences().DeviceList.first();
        EXPECT_FLOAT_EQ(machine->Width, 300.0f);
        EXPECT_FLOAT_EQ(machine->Height, 200.0f);
        return machine;
    }

    MainWindow& window() { return session->window(); }
    Ui::MainWindow& form() { return MainWindowTestAccess::form(session->window()); }

    // The firmware's own answer to "$$" (the last listing it sent) for one setting.
    QByteArray listedSetting(const QByteArray& name) const
    {
        QByteArray value;
        for (const QByteArray& line : firmware.answered().split('\n'))
            if (line.startsWith(name + '='))
                value = line.mid(name.size() + 1).trimmed();
        return value;
    }

    void pressStartAndWaitForTheEnd(ModalDialogDriver& steps)
    {
        windowParts(window()).statusBarControls().messageLabel()->clear();
        click(form().pbStart);
        walk(steps);
        const bool ended = QTest::qWaitFor(
            [&] { return windowParts(window()).statusBarControls().messageLabel()->text().startsWith(streamEnd); }, jobTimeoutMs);
        ASSERT_TRUE(ended) << "status line: " << windowParts(window()).statusBarControls().messageLabel()->text().toStdString() << "; "
                           << firmware.lineCount().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); }, 10000));
    }

    FreshHome home;
    GrblSimulator firmware;
    std::unique_ptr<ProgramSession> session;
};

TEST_F(GrblFirmwareRoad, AStockBoardRunsTheFirstJobAfterTheSizeNoticeAndTheLaserModeQuestion)
{
    UserDevice* machine = nullptr;

    ASSERT_TRUE(stage("first start", [&] { machine = firstStartWithA300x200Machine(); }));
    ASSERT_NE(machine, nullptr);

    ASSERT_TRUE(stage("connect: the size notice", [&] {
        // No system list shows a pty; the record remembers the port by path.
        machine->Settings.insert(QStringLiteral("CommPort"), firmware.devicePath());
        sendLaserEvent(LE_DeviceProfilesChanged);
        QMessageBox* notice = waitingBox(sizeNoticeTitle, connectTimeoutMs);
        ASSERT_NE(notice, nullptr) << "the size notice waits beside the window";
        clickMessageButton(*notice, QStringLiteral("Update Device Settings"));
        EXPECT_FLOAT_EQ(machine->Width, float(bedMm)) << "the work area follows the firmware's travel";
        EXPECT_FLOAT_EQ(machine->Height, float(bedMm));
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); },
                                    connectTimeoutMs));
        EXPECT_EQ(listedSetting("$32"), "0") << "a stock board starts with laser mode off";
    }));

    ASSERT_TRUE(stage("import the drawing", [&] {
        const QString svg = testpaths::testData(QStringLiteral("road/grbl-firmware.svg"));
        importThroughTheFileDialog(*form().actionImport, svg);
        ASSERT_EQ(currentDocument()->ShapeCount(), 3) << "the rectangle, the circle and the text's outline";
        // Near the origin, so that the rapids to and from the drawing are short
        // at a stock board's 500 mm/min.
        window().activateWindow(); // as the user's click on it does
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        form().actionSelect_All->trigger();
        enterNumber(windowParts(window()).selectionBar()->positionControl()->xEntry(), QStringLiteral("20"));
        enterNumber(windowParts(window()).selectionBar()->positionControl()->yEntry(), QStringLiteral("10"));
        const Rect2 bounds = shapeListBounds(currentDocument()->AllShapes(false));
        EXPECT_NEAR(bounds.x + bounds.w / 2.0f, 20.0f, 0.01f);
        EXPECT_NEAR(bounds.y + bounds.h / 2.0f, 10.0f, 0.01f);
    }));

    ASSERT_TRUE(stage("start: laser mode on, then the layer's speed", [&] {
        ModalDialogDriver steps(
            {answerBox(QStringLiteral("Laser mode off"), QStringLiteral("Yes")),
             answerBox(QStringLiteral("Speed above the machine's"), QStringLiteral("Yes"),
                       QStringLiteral("but the machine moves at most %1 ")
                           .arg(QString::number(stockRate * controlUnits().speedFactor, 'g', 6)))});
        pressStartAndWaitForTheEnd(steps);
        EXPECT_TRUE(firmware.sentLines().contains("$32=1"));
        EXPECT_EQ(listedSetting("$32"), "1") << "the firmware lists laser mode on";
    }));

    ASSERT_TRUE(stage("what the firmware executed", [&] {
        QString failure;
        const QStringList canon = rs274::interpret(gcodeSent(firmware.sentLines()), failure);
        ASSERT_FALSE(canon.isEmpty()) << failure.toStdString();
        const QList<GrblSimulator::Block> blocks = firmware.blocks();
        ASSERT_FALSE(blocks.isEmpty());
        QStringList mismatches;
        const QList<rs274::Move> moves = rs274::moves(canon);
        const QList<rs274::Move> planned = plannedMoves(moves, blocks, mismatches);
        EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join('\n').toStdString();
        EXPECT_GE(planned.size(), moves.size() * 3 / 4) << "most blocks are logged";
        QList<rs274::BurningMove> burning;
        for (const rs274::Move& move : planned) {
            EXPECT_TRUE(move.to.x >= 0.0f && move.to.x <= bedMm && move.to.y >= 0.0f && move.to.y <= bedMm)
                << "a block leaves the bed: " << move.to.x << ", " << move.to.y;
            if (move.burns)
                burning.append({move.from, move.to, move.feedRate, move.power});
        }
        EXPECT_FALSE(burning.isEmpty());
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        ASSERT_EQ(drawing.layers().size(), 1);
        CutSetting* layer = drawing.layers().first();
        const RoadDrawing::Match match = drawing.match(burning, layer, nullptr);
        EXPECT_TRUE(match.unplaced.isEmpty()) << match.unplaced.join('\n').toStdString();
        const RoadDrawing::Match whole = drawing.match(rs274::burningMoves(canon), layer, nullptr);
        EXPECT_TRUE(whole.unplaced.isEmpty()) << whole.unplaced.join('\n').toStdString();
        EXPECT_NEAR(whole.lineLength, drawing.outlineLength(layer), lengthTolerance * drawing.outlineLength(layer))
            << "every outline is burnt once";
    }));

    ASSERT_TRUE(stage("the layer at the board's speed", [&] {
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        clickRow(form().tvCutSettings, layerRow(form().tvCutSettings, drawing.layers().first()));
        enterNumber(form().sbSpeed, QString::number(stockRate * controlUnits().speedFactor, 'f', 2));
        EXPECT_LE(drawing.layers().first()->ConstParams().speed, stockRate);
    }));

    ASSERT_TRUE(stage("a second start asks nothing", [&] {
        const qsizetype sentBefore = firmware.sentLines().size();
        ModalDialogDriver none({});
        bool asked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { asked |= QApplication::activeModalWidget() != nullptr; });
        watch.start(10);
        pressStartAndWaitForTheEnd(none);
        EXPECT_FALSE(asked) << "no question while laser mode is on";
        EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains("$32=1"));
    }));
}

// The size notice ignored for good: Ignore and Yes turn the settings fetch
// off; a listing the user reads in the console and a reconnect (the Devices
// button's reset) bring no notice back, and Enter in the console sends the
// console's line to the firmware.
TEST_F(GrblFirmwareRoad, AnIgnoredSizeNoticeStaysAwayAcrossAReconnectAndTheConsoleSends)
{
    UserDevice* machine = nullptr;

    ASSERT_TRUE(stage("first start", [&] { machine = firstStartWithA300x200Machine(); }));
    ASSERT_NE(machine, nullptr);

    ASSERT_TRUE(stage("connect: Ignore, Yes", [&] {
        machine->Settings.insert(QStringLiteral("CommPort"), firmware.devicePath());
        sendLaserEvent(LE_DeviceProfilesChanged);
        QMessageBox* notice = waitingBox(sizeNoticeTitle, connectTimeoutMs);
        ASSERT_NE(notice, nullptr);
        ModalDialogDriver steps({answerBox(QStringLiteral("Are you sure?"), QStringLiteral("Yes"))});
        clickMessageButton(*notice, QStringLiteral("Ignore"));
        walk(steps);
        EXPECT_FALSE(machine->Settings.value(QStringLiteral("AllowSettingsFetch")).toBool(true));
        EXPECT_FLOAT_EQ(machine->Width, 300.0f) << "Ignore keeps the work area";
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); },
                                    connectTimeoutMs));
    }));

    const auto enterInConsole = [&](const QString& line) {
        auto* console = static_cast<ConsoleWidget*>(MainWindowTestAccess(window()).consoleDock());
        console->show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        QLineEdit* entry = console->entry();
        entry->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }));
        // The last of the lines is the one not ended yet: the console's line joins it.
        const qsizetype sentBefore = firmware.sentLines().size() - 1;
        QTest::keyClicks(entry, line);
        ASSERT_EQ(entry->text(), line);
        QTest::keyClick(entry, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return firmware.sentLines().mid(sentBefore).contains(line.toLatin1()); },
                                    connectTimeoutMs))
            << "the console's line reaches the firmware; the entry holds \"" << entry->text().toStdString()
            << "\"; the console shows: " << console->textView()->toPlainText().right(300).toStdString();
        EXPECT_TRUE(entry->text().isEmpty());
    };

    ASSERT_TRUE(stage("the console reads the listing", [&] { enterInConsole(QStringLiteral("$$")); }));

    ASSERT_TRUE(stage("a reconnect asks nothing", [&] {
        const qsizetype sentBefore = firmware.sentLines().size() - 1;
        // What a right click on the Devices button becomes.
        const QPoint at = form().pbDevices->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, form().pbDevices->mapToGlobal(at));
        QApplication::sendEvent(form().pbDevices, &rightClick);
        // The reset connects again: the firmware is asked who it is once more.
        ASSERT_TRUE(QTest::qWaitFor([&] { return firmware.sentLines().mid(sentBefore).contains("$I"); },
                                    connectTimeoutMs))
            << "the reset reconnects";
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); },
                                    connectTimeoutMs));
        EXPECT_EQ(waitingBox(sizeNoticeTitle, noNoticeWaitMs), nullptr) << "Ignore stays ignored";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains("$$")) << "the fetch stays off";
    }));

    ASSERT_TRUE(stage("Enter in the console sends its line", [&] { enterInConsole(QStringLiteral("$G")); }));
}

// A runner whose simulator sits elsewhere names its folder when the test runs,
// and a folder without the build script still gives the reason to skip.
TEST(GrblFirmwareRoadSetup, TheEnvironmentNamesTheSimulatorFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString why;
    {
        const ScopedVariable empty("CORVANE_GRBL_SIM_DIR", folder.path().toUtf8());
        EXPECT_EQ(testpaths::grblSimulatorSources(), folder.path());
        EXPECT_FALSE(GrblSimulator::available(why));
        EXPECT_THAT(why.toStdString(), ::testing::HasSubstr(folder.path().toStdString()));
        EXPECT_THAT(why.toStdString(), ::testing::HasSubstr("CORVANE_GRBL_SIM_DIR"));
    }
    QFile script(folder.filePath(QStringLiteral("build")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedVariable chosen("CORVANE_GRBL_SIM_DIR", folder.path().toUtf8());
    EXPECT_TRUE(GrblSimulator::available(why)) << why.toStdString();
}
