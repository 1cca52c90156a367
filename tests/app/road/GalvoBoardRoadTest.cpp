// The program as the build makes it, its JCZ or EZCad 3 marker on USB: the
// fake USB library, first on its library path, hands every transfer to the
// test's fake board (UsbBridge). A 20 mm square is started from the laser
// panel; then a reply is lost, or the board falls silent, and Stop is
// clicked. The abort reaches the board within a second, and the window's
// status line, read at least 2 s after Stop and once the board has been asked
// on past the driver's reconnect and start-up, shows the job's outcome: "Job
// state unknown" while the board stays silent, "Job stopped" once it has
// answered, never the board found again nor the lost link.
#include "AccessibleProgramRun.h"
#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "GlobalStateFixture.h"
#include "OneMachinePrefs.h"
#include "UsbBridge.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "laser/framework/JobOutcome.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <chrono>

namespace galvoboardroad {

constexpr int kRoadTimeoutMs = 60000;
constexpr qint64 kAbortWithinMs = 1000;
// The status line is read no sooner than this after Stop,
constexpr auto kReadAfterStop = std::chrono::seconds(2);
// and once the board has had this many more of the driver's requests.
constexpr int kRequestsPastItsSteps = 60;
using Clock = std::chrono::steady_clock;

enum class BoardFault { LostReply, SilentThenBack };

struct BoardRow {
    const char* name;
    const char* kind; // the device kind
    GalvoBoardPersonality personality;
    quint16 abortOp;
    quint16 inputsOp;
    BoardFault fault;
};

const BoardRow kRows[] = {
    {"Jcz_LostReply", "JCZFiber", GalvoBoardPersonality::Lmc, 0x001F, 0x0025, BoardFault::LostReply},
    {"Jcz_SilentThenBack", "JCZFiber", GalvoBoardPersonality::Lmc, 0x001F, 0x0025, BoardFault::SilentThenBack},
    {"EzCad3_LostReply", "EZCad 3", GalvoBoardPersonality::EzCad3, 0x0004, 0x005A, BoardFault::LostReply},
    {"EzCad3_SilentThenBack", "EZCad 3", GalvoBoardPersonality::EzCad3, 0x0004, 0x005A, BoardFault::SilentThenBack},
};

class GalvoBoardRoad : public GlobalStateFixture, protected AccessibleProgramRun, public ::testing::WithParamInterface<int>
{
protected:
    GalvoBoardRoad() : AccessibleProgramRun(kRoadTimeoutMs) {}

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "xdotool or dbus-daemon is not installed";
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
        board = std::make_shared<FakeGalvoBoard>(*usb, row().personality);
        usb->device = board;
        bridge = std::make_unique<UsbBridge>(std::make_unique<FakeUsbBackend>(usb));
        ASSERT_TRUE(bridge->listening()) << "the USB bridge did not listen";
        bridge->addTo(environment);
        writeSettings();
        writeProject();
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        bridge.reset();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    const BoardRow& row() const { return kRows[GetParam()]; }

    void writeSettings()
    {
        writeOneMachinePrefs(home.filePath("settings"),
                             {{"Name", row().kind}, {"DisplayName", "Marker"}, {"Type", "LibUSB"}, {"GUID", "galvo-road"},
                              {"Width", 110.0}, {"Height", 110.0},
                              // The laser panel's Start runs the square at once, framing first aside.
                              {"Settings", QJsonObject{{"RequireFrameBeforeStart", false}}}});
    }

    void writeProject()
    {
        resetLayerTables();
        ProjectDocument document;
        document.AddShape(groupfix::square(20.0f, 20.0f, 20.0f), true);
        ASSERT_TRUE(saveProjectFile(document, projectPath(), QString::fromLatin1(row().kind)).ok);
        resetLayerTables();
    }

    QString projectPath() const { return home.filePath("galvo-road.qvpj2"); }

    bool waitFor(const std::function<bool()>& condition) { return waitWhileRunning(condition, 50); }

    // The texts of the main window's labels, the status line among them.
    QStringList windowTexts() { return widgets.names(QStringLiteral("galvo-road"), QStringLiteral("label")); }
    bool windowShows(const QString& start)
    {
        const QStringList texts = windowTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
    }

    int requests() const { return int(board->commands().size()); }

    // What the window shows at least 2 s after Stop and once the driver has
    // asked the board on, past its reconnect and start-up.
    QStringList statusLater(Clock::time_point stopped)
    {
        const int from = requests();
        EXPECT_TRUE(waitFor([&] { return requests() >= from + kRequestsPastItsSteps; }))
            << "the program stopped asking the board";
        while (Clock::now() < stopped + kReadAfterStop)
            QThread::msleep(50);
        return windowTexts();
    }

    static void expectOutcome(const QStringList& shown, const QString& outcome)
    {
        const auto starts = [&](const QString& text) {
            return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(text); });
        };
        EXPECT_TRUE(shown.contains(outcome)) << shown.join('\n').toStdString();
        EXPECT_FALSE(starts(QStringLiteral("Found "))) << shown.join('\n').toStdString();
        EXPECT_FALSE(starts(QStringLiteral("Error encountered"))) << shown.join('\n').toStdString();
    }

    std::shared_ptr<FakeUsbRecord> usb = std::make_shared<FakeUsbRecord>();
    std::shared_ptr<FakeGalvoBoard> board;
    std::unique_ptr<UsbBridge> bridge;
};

TEST_P(GalvoBoardRoad, StopUnderAFaultLeavesTheJobsOutcomeOnTheStatusLine)
{
    ASSERT_TRUE(startProgram({QStringLiteral("-d"), projectPath()}));
    ASSERT_FALSE(windowNamed("^galvo-road").isEmpty()) << "the main window did not show";
    // Started up, the worker reads the board's inputs on every pass or two.
    ASSERT_TRUE(waitFor([&] { return board->count(row().inputsOp) >= 20; }))
        << "the board was never started up (" << requests() << " requests)\n" << debugLog().right(3000).toStdString();
    const QRect start = showing(QStringLiteral("galvo-road"), QStringLiteral("push button"), QStringLiteral("Start"));
    const QRect stop = showing(QStringLiteral("galvo-road"), QStringLiteral("push button"), QStringLiteral("Stop"));
    ASSERT_FALSE(start.isEmpty());
    ASSERT_FALSE(stop.isEmpty());
    board->setListRunMs(30000);
    clickAt(start);
    ASSERT_TRUE(waitFor([&] { return board->executing(); })) << "the board never ran the job";
    board->setListRunMs(20); // the job's list runs on; a park list after it is short

    ReplyFaults& faults = board->replyFaults();
    const int lost = faults.lostCount();
    if (row().fault == BoardFault::LostReply)
        faults.dropNext();
    else
        faults.goSilent();
    ASSERT_TRUE(waitFor([&] { return faults.lostCount() > lost; })) << "no reply was lost";

    const Clock::time_point stopped = Clock::now();
    const qint64 pressed = board->nowMs();
    clickAt(stop);
    ASSERT_TRUE(waitFor([&] { return board->firstCommandFrom(row().abortOp, pressed) >= 0 && !board->executing(); }))
        << "the board still marks";
    EXPECT_LE(board->firstCommandFrom(row().abortOp, pressed) - pressed, kAbortWithinMs) << "the abort came late";

    if (row().fault == BoardFault::SilentThenBack) {
        expectOutcome(statusLater(stopped), jobStateUnknownText());
        faults.goSilent(false);
    }
    EXPECT_TRUE(waitFor([&] { return windowShows(jobStoppedText()); })) << windowTexts().join('\n').toStdString();
    expectOutcome(statusLater(stopped), jobStoppedText());
}

INSTANTIATE_TEST_SUITE_P(Boards, GalvoBoardRoad, ::testing::Range(0, int(std::size(kRows))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kRows[info.param].name); });

} // namespace galvoboardroad
