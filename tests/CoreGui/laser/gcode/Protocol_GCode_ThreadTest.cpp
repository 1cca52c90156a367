#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "device/UserDevice.h"
#include "device/MotionSimSettings.h"

#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {
using GrblStream = ConnectedDriver<Protocol_GRBL>;

class MarlinStream : public ConnectedDriver<Protocol_Marlin>
{
protected:
    MarlinStream() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
};
} // namespace

TEST_F(GrblStream, IdentifiesTheControllerAndSendsTheStartUpQueries)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(driver->firmwareName(), "Grbl 1.1h");
    // Wake-up lines until the welcome, then buffer check, settings, offsets and homing, in order.
    QList<QByteArray> afterWakeUp = fake.lines();
    afterWakeUp.removeAll("G0");
    EXPECT_EQ(afterWakeUp, (QList<QByteArray>{"$I", "$$", "$#", "$H"}));
    EXPECT_EQ(driver->streamThread()->bufferSize(), 255);
    const QMap<int, float> settings = driver->streamThread()->controllerSettings();
    EXPECT_FLOAT_EQ(settings.value(32), 1.0f);
    EXPECT_FLOAT_EQ(settings.value(110), 5000.0f);
    EXPECT_EQ(driver->GetStepsSettingIds(), (QMap<QString, int>{{"X", 100}}));
    EXPECT_TRUE(messagesAt(MsgError).isEmpty()) << "1.1h has the dynamic laser mode";
    EXPECT_TRUE(messagesAt(MsgInfo).contains("Target buffer size found"));
    EXPECT_TRUE(messagesAt(MsgInfo).contains("Homing"));
}

TEST_F(GrblStream, WarnsAboutOldFirmwareAndSkipsTheSettingsFetchWhenTheDeviceSaysSo)
{
    fake.setWelcome("Grbl 0.9j ['$' for help]");
    record.Settings.insert("AllowSettingsFetch", false);
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(messagesAt(MsgError), (QStringList{"Your Grbl may not support Variable Power mode (M4)",
                                                 "If your laser does not turn off between cuts,",
                                                 "switch to the GRBL-M3 device"}));
    EXPECT_EQ(fake.count("$$"), 0);
    EXPECT_EQ(fake.count("$#"), 1);
    EXPECT_EQ(fake.count("$H"), 0);
}

TEST_F(GrblStream, PollsTheStatusAtItsInterval)
{
    record.HomeOnStartup = false;
    connect(true);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    // "?" is GRBL's realtime status request: it goes out alone, with no line
    // end, whose "ok" no command would have asked for.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return fake.realtimeBytes().count('?') >= 3; }, 3000));
    EXPECT_GE(clock.elapsed(), 2 * 450) << "three polls are two intervals apart at least";
    EXPECT_EQ(fake.count(""), 0) << "no empty line follows a poll";
}

// Holds nest: the polls come back once the last hold is let go.
TEST_F(GrblStream, SuspendedPollingSendsNoQuery)
{
    record.HomeOnStartup = false;
    connect(true);
    ASSERT_TRUE(waitForIdle());
    driver->HoldStatusPolls(true);
    driver->HoldStatusPolls(true);
    QThread::msleep(100); // a poll already under way finishes
    fake.clearRecord();
    EXPECT_FALSE(fake.waitForRealtime('?', 1200));
    driver->HoldStatusPolls(false);
    EXPECT_FALSE(fake.waitForRealtime('?', 1200)) << "one hold is left";
    driver->HoldStatusPolls(false);
    EXPECT_TRUE(fake.waitForRealtime('?', kEventWaitMs));
}

TEST_F(GrblStream, RealtimeBytesGoOutOfBandAndActAtOnce)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver->SendCommandLine("!", true));
    EXPECT_LT(clock.elapsed(), 100) << "a realtime byte never waits";
    ASSERT_TRUE(fake.waitForRealtime('!', kEventWaitMs));
    EXPECT_TRUE(waitUntil([&] { return driver->IsPaused(); }));
    EXPECT_TRUE(driver->SendCommandLine("~\n", false));
    ASSERT_TRUE(fake.waitForRealtime('~', kEventWaitMs));
    EXPECT_TRUE(waitUntil([&] { return !driver->IsPaused(); }));
    // Console text: realtime bytes are taken out, the rest goes as a line.
    EXPECT_TRUE(driver->SendCommand(QByteArray("G0 X5\n") + char(0x85), true));
    EXPECT_TRUE(fake.waitForLine("G0 X5", kEventWaitMs));
    EXPECT_TRUE(fake.waitForRealtime(char(0x85), kEventWaitMs));
    for (const QByteArray& line : fake.lines())
        EXPECT_FALSE(line.contains('!') || line.contains('~') || line.contains(char(0x85))) << line.constData();
}

TEST_F(GrblStream, CommandsWaitForTheirAcknowledgementAndTimeOut)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(driver->SendCommandLine("G0 X1\n", true));
    EXPECT_TRUE(driver->lastReplyOk.load());

    fake.setReply("G0 X2", {"error:20"});
    EXPECT_FALSE(driver->SendCommandLine("G0 X2\n", true)) << "an error acknowledges with failure";
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgControllerError).contains("error:20"); }));

    fake.setReply("G4 P9", {}); // never answered
    shortCommandWaits();
    EXPECT_FALSE(driver->SendCommandLine("G4 P9\n", true));
    EXPECT_TRUE(driver->IsBusy());
    EXPECT_FALSE(driver->SendCommandLine("G0 X3\n", false)) << "refused while the earlier command runs";
    fake.sendLines({"ok"});
    EXPECT_TRUE(waitUntil([&] { return !driver->IsBusy(); }));
    EXPECT_TRUE(driver->SendCommandLine("G0 X3\n", true));
}

// A command handed over without waiting while the board still boots: the
// thread takes it only once the connect's queries are done. Its greeting, and
// every answer to those queries, is no answer to the command: none of them
// frees the driver for the next command, which would take its place. Both
// reach the board, in order.
TEST_F(GrblStream, ACommandWaitingToBeTakenIsNeverOverwrittenByTheNext)
{
    record.HomeOnStartup = false;
    fake.setWelcome({});    // greets only when the test says so
    fake.setReply("G0", {}); // the wake-up lines stay unanswered
    connect(false);
    ASSERT_TRUE(waitUntil([&] { return driver->IsConnected(); }));
    ASSERT_TRUE(driver->SendCommandLine("G4 P0.1\n", false));
    fake.sendLines({"Grbl 1.1h ['$' for help]"});
    ASSERT_TRUE(waitUntil([&] { return driver->firmwareName() == "Grbl 1.1h"; })) << "the greeting was read";
    // Handed over once the first command was answered, not before.
    ASSERT_TRUE(driver->SendCommandLine("G4 P0.2\n", false));
    ASSERT_TRUE(fake.waitForLine("G4 P0.2", kEventWaitMs));
    QList<QByteArray> commands = fake.lines();
    commands.removeIf([](const QByteArray& line) { return !line.startsWith("G4"); });
    EXPECT_EQ(commands, (QList<QByteArray>{"G4 P0.1", "G4 P0.2"}));
}

TEST_F(GrblStream, QueryReplyCollectsTheReplyAndReportsATimeOut)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.setReply("$G", {"[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]", "ok"});
    QByteArray reply;
    EXPECT_TRUE(driver->QueryReply("$G\n", reply, 2000));
    EXPECT_EQ(reply, "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\n");

    fake.setReply("$N", {"$N0="}); // the reply never ends
    EXPECT_FALSE(driver->QueryReply("$N\n", reply, 300));
    EXPECT_EQ(reply, "$N0=\n");
}

TEST_F(GrblStream, UnlocksAlarmsAndResetsWhenTheControllerAsks)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.sendLines({"ALARM:Abort during cycle"});
    EXPECT_TRUE(fake.waitForLine("$X", kEventWaitMs));
    EXPECT_TRUE(waitForIdle());
    fake.sendLines({"[MSG:Reset to continue]"});
    EXPECT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
    EXPECT_TRUE(waitForIdle());
    EXPECT_FALSE(driver->streamThread()->resetRequired.load());
}

TEST_F(GrblStream, ReconnectsAndRepeatsTheStartUpAfterTheDeviceReturns)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.unplug();
    EXPECT_TRUE(waitUntil([&] { return !driver->IsConnected(); }));
    ASSERT_TRUE(fake.replug());
    EXPECT_TRUE(fake.waitForLine("$I", kEventWaitMs, 2));
    EXPECT_TRUE(waitForIdle(10000));
}

TEST_F(MarlinStream, WakesTheControllerAndPollsItsPosition)
{
    connect(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(fake.count("$I"), 0);
    EXPECT_EQ(fake.count("G28"), 0) << "Marlin never homes on connecting";
    EXPECT_TRUE(fake.waitForLine("M114", kEventWaitMs, 2));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty());
    EXPECT_TRUE(driver->SendCommandLine("G0 X1\n", true));
    fake.setReply("G4 P9", {});
    shortCommandWaits();
    EXPECT_FALSE(driver->SendCommandLine("G4 P9\n", true));
}

TEST_F(GrblStream, SendCommandAndWaitGivesUpWhenTheThreadShowsNoProgress)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(driver->SendCommandAndWait("G0 X1\n", 10));
    fake.setReply("G4 P9", {});
    EXPECT_FALSE(driver->SendCommandAndWait("G4 P9\n", 1));
    fake.sendLines({"ok"});
    EXPECT_TRUE(waitUntil([&] { return !driver->IsBusy(); }));
}

TEST_F(GrblStream, EchoesTrafficAndShortensLongCommands)
{
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    driver->setVerboseEcho(true);
    const QByteArray comment = "(" + QByteArray(2997, 'a') + ")";
    const QByteArray command = comment + '\n';
    ASSERT_EQ(command.size(), 3000);
    EXPECT_TRUE(driver->SendCommandLine(command, true));
    EXPECT_EQ(fake.count(comment), 1) << "written whole, in chunks";
    const QStringList sent = messagesAt(MsgEchoSent);
    ASSERT_FALSE(sent.isEmpty());
    // The message queue drops the trailing line feed.
    EXPECT_EQ(sent.last().toLatin1(), command.left(256) + "\n...\n" + comment.right(255));
    EXPECT_TRUE(messagesAt(MsgEchoAck).contains("ok"));
}

TEST_F(MarlinStream, ResetRequestOfAnotherFirmwareKeepsTheDriverBusy)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.sendLines({"[MSG:Reset to continue]"});
    EXPECT_TRUE(waitUntil([&] { return driver->IsBusy(); }));
    EXPECT_FALSE(driver->SendCommandLine("G0 X1\n", false));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty());
}

TEST_F(GrblStream, ErrorNineWhileConnectingIsSilent)
{
    fake.setReply("G0", {"error:9"}); // locked by an alarm: the wake-up line is refused
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(messagesAt(MsgControllerError).isEmpty());
    EXPECT_TRUE(driver->SendCommandLine("G0\n", false));
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgControllerError).contains("error:9"); }));
}

TEST_F(GrblStream, StatusReportsReachTheMachineHeadAndErrorsAreExplained)
{
    record.HomeOnStartup = false;
    record.CustomErrorCodes.insert("99", "Laser head too hot");
    fake.setStatusReport("<Idle|MPos:10.000,20.000,0.000|FS:0,0|WCO:5.000,5.000,0.000>");
    connect(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(waitUntil([&] { return tools.position(OriginWork) == ToolPosition(5, 15, 0, 0); }));
    EXPECT_EQ(tools.position(OriginMachine), ToolPosition(10, 20, 0, 0));
    EXPECT_EQ(tools.workOffset(), ToolPosition(5, 5, 0, 0));
    EXPECT_TRUE(driver->HasWorkOffset());
    EXPECT_EQ(driver->streamThread()->controllerState.load(), 1);

    const QList<std::pair<QByteArray, QByteArray>> commands = {
        {"G1 X1", "error:22"}, {"G1 X2", "error:99"}, {"G1 X3", "error:98"}};
    for (const auto& [command, reply] : commands) {
        fake.setReply(command, {reply});
        EXPECT_FALSE(driver->SendCommandLine(command + '\n', true)) << reply.constData();
        EXPECT_EQ(fake.count(command), 1) << "handed over once the previous one ended";
    }
    EXPECT_TRUE(waitUntil([&] { return messagesAt(MsgControllerError).contains("error:98"); }));
    EXPECT_EQ(messagesAt(MsgError), (QStringList{"Feed rate has not yet been set or is undefined.", "Laser head too hot"}));
}

TEST_F(MarlinStream, PositionRepliesSetBothFrames)
{
    fake.setReply("M114", {"X:10.00 Y:20.00 Z:5.00 E:0.00 Count X:800 Y:1600 Z:2000", "ok"});
    connect(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(waitUntil([&] { return tools.position(OriginMachine) == ToolPosition(10, 20, 5, 0); }));
    EXPECT_EQ(tools.position(OriginWork), ToolPosition(10, 20, 5, 0));
}

namespace {
// A GRBL driver that counts the status queries its stream thread asks for
// while the driver is being destroyed, and takes its time dying.
class DyingGrbl : public Protocol_GRBL
{
public:
    ~DyingGrbl() override
    {
        dying.store(true);
        QThread::msleep(1200); // two status polls
    }
    QByteArray PositionQueryCommand() override
    {
        if (dying.load())
            ++queriesWhileDying;
        return Protocol_GRBL::PositionQueryCommand();
    }
    static inline std::atomic<int> queriesWhileDying{0};

private:
    std::atomic<bool> dying{false};
};
using DyingGrblStream = ConnectedDriver<DyingGrbl>;
} // namespace

TEST_F(DyingGrblStream, StoppedThreadsLeaveADriverInPeaceWhileItIsDestroyed)
{
    record.HomeOnStartup = false;
    const struct {
        bool stopFirst;
        bool asked;
    } rows[] = {{false, true}, {true, false}};
    for (const auto& row : rows) {
        DyingGrbl::queriesWhileDying.store(0);
        connect(true);
        ASSERT_TRUE(waitForIdle());
        if (row.stopFirst)
            driver.reset(); // the fixture's deleter stops the threads first, as owners do
        else
            delete driver.release(); // deleted while its thread runs
        EXPECT_EQ(DyingGrbl::queriesWhileDying.load() > 0, row.asked)
            << (row.stopFirst ? "stopped first" : "deleted running");
        serial.ClosePort();
        fake.clearRecord();
    }
}

// A stock board has no homing cycle ($22=0): the connect reads the listing
// first and sends no "$H" that the firmware would refuse with error:5.
TEST_F(GrblStream, DoesNotHomeAMachineWhoseFirmwareHasHomingOff)
{
    fake.setGrblSetting(22, "0");
    record.HomeOnStartup = true;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(fake.count("$$"), 1);
    EXPECT_EQ(fake.count("$H"), 0);
    EXPECT_TRUE(messagesAt(MsgInfo).contains("Homing is off in the controller ($22=0): not homing"));
    EXPECT_FALSE(messagesAt(MsgInfo).contains("Homing"));
}

// The rates and accelerations the connect's listing read are known without
// further traffic, in the estimator's units (mm/s, mm/s²).
TEST_F(GrblStream, KnowsTheMotionRatesTheListingGave)
{
    fake.setGrblSetting(110, "600");
    fake.setGrblSetting(111, "1200");
    fake.setGrblSetting(120, "40");
    fake.setGrblSetting(121, "80");
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    const qsizetype linesBefore = fake.lines().size();
    MotionSimSettings params;
    ASSERT_TRUE(driver->KnownMotionParams(params));
    EXPECT_FLOAT_EQ(params.maxSpeed.x, 10.0f);
    EXPECT_FLOAT_EQ(params.maxSpeed.y, 20.0f);
    EXPECT_FLOAT_EQ(params.maxAccel.x, 40.0f);
    EXPECT_FLOAT_EQ(params.scanAccel.y, 80.0f);
    EXPECT_EQ(fake.lines().size(), linesBefore) << "nothing is asked for them";
}

TEST_F(GrblStream, KnowsNoMotionRatesWithoutAListing)
{
    record.Settings.insert("AllowSettingsFetch", false);
    record.HomeOnStartup = false;
    connect(false);
    ASSERT_TRUE(waitForIdle());
    MotionSimSettings params;
    EXPECT_FALSE(driver->KnownMotionParams(params));
}
