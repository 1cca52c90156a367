// Stop and the start of a job against Grbl 1.1's own firmware (its simulator
// on a pty, behind a cable that loses replies on request): a board in Alarm,
// in Hold or with its door open takes no job line, and a controller that
// leaves the laser-mode check unanswered leaves a driver that polls again,
// sends again and stops with its soft reset (0x18); a Stop the silent board
// never confirmed is "unknown" until a report shows it at rest.
#include "FaultyControllerLink.h"
#include "GlobalStateFixture.h"
#include "GrblSimulator.h"
#include "WaitUntil.h"

#include "base/UserQuestions.h"
#include "device/UserDevice.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/GrblStartRefusal.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"

#include <iostream>

namespace {

constexpr int kFirmwareWaitMs = 20000;

class GrblFirmwareStop : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        QString why;
        if (!GrblSimulator::available(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        ASSERT_TRUE(GrblSimulator::build(why)) << why.toStdString();
        ASSERT_TRUE(firmware.start()) << "the firmware did not come up on its pty";
        ASSERT_TRUE(link.start(firmware.devicePath()));
        record.Settings.insert("EnableDTR", true); // no settling pause after opening
        record.HomeOnStartup = false;
        record.PositionTimerEnable = true; // the program polls
        setWarningMessageHandler([this](const QString& title, const QString& text, bool, bool) {
            warnings << title + QStringLiteral(": ") + text;
            return false;
        });
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "The firmware's last transfers:\n" << firmware.transcript().toStdString() << '\n';
        setWarningMessageHandler(nullptr);
        driver.stopThreads();
        serial.ClosePort();
        GlobalStateFixture::TearDown();
    }

    void connect()
    {
        driver.ApplySettings(&record);
        driver.setMsgCallback(&messages);
        serial.setPortSpec(link.devicePath());
        driver.LoadConnectionSettings(&serial);
        ASSERT_TRUE(driver.Connect());
        ASSERT_TRUE(waitUntil([&] { return driver.IsIdle(); }, kFirmwareWaitMs)) << firmware.lineCount().toStdString();
    }

    // What the status line was told so far.
    QStringList statusTexts() { return shownAt(MsgStatus); }
    QStringList shownAt(int level)
    {
        while (const std::optional<QueuedProtocolMessage> message = messages.takeNext())
            shown << *message;
        QStringList texts;
        for (const QueuedProtocolMessage& message : shown)
            if (message.level == level)
                texts << message.text;
        return texts;
    }

    // The status polls ("?") the firmware got after `from` bytes.
    qsizetype pollsSince(qsizetype from) const { return firmware.sent().mid(from).count('?'); }

    static QByteArray jobOfLines(int count)
    {
        QByteArray job = "G21\nG90\nM4 S0\n";
        for (int i = 1; i <= count; ++i)
            job += "G1 X" + QByteArray::number(i) + " F300 S100\n";
        return job;
    }

    GrblSimulator firmware;
    FaultyControllerLink link;
    UserDevice record;
    Connection_Serial_Async serial;
    Protocol_GRBL driver;
    ProtocolMessageQueue messages;
    QList<QueuedProtocolMessage> shown;
    QStringList warnings;
};

} // namespace

// The board was reset while it moved (ALARM:3) before the program opened the
// port, its unlock request gone with it: the panel shows Alarm and Unlock,
// and Start says why it does not start instead of streaming lines the
// firmware refuses one by one.
TEST_F(GrblFirmwareStop, StartInAlarmSendsNoJobLine)
{
    link.faults().goSilent(); // the board's answers before the program connects
    // Grbl empties its input as it starts: a line sent before it answers a
    // status query is lost on a slow machine.
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Idle"); }, kFirmwareWaitMs));
    link.sendToController("G1 X50 F300\n");
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Run"); }, kFirmwareWaitMs));
    link.sendToController(QByteArray(1, '\x18'));
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Alarm"); }, kFirmwareWaitMs));
    link.faults().goSilent(false);
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(waitUntil([&] { return driver.NeedsUnlock(); }, kFirmwareWaitMs)) << "the panel offers Unlock";
    const qsizetype sentBefore = firmware.sentLines().size();
    EXPECT_EQ(driver.SendJob(jobOfLines(5), 0, false), TransferNothingDone);
    EXPECT_EQ(warnings, QStringList{"Job not started: The machine is in Alarm: unlock or home it first"});
    EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains("G1 X1 F300 S100")) << "no job line";
    EXPECT_TRUE(driver.NeedsUnlock());
}

// A feed hold ("!") in the middle of a console move, then the door opened
// (0x84) while it holds: in either state the firmware would keep the job's
// first moves in its buffer and run them on the next resume. Start refuses
// with the state's own text, and no job line reaches the board.
TEST_F(GrblFirmwareStop, StartInHoldOrWithTheDoorOpenSendsNoJobLine)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(driver.SendCommand("G1 X20 F60\n", false));
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Run"); }, kFirmwareWaitMs));
    const struct {
        QByteArray realtime;
        QByteArray state;
        QString refusal;
    } cases[] = {
        {"!", "Hold", "Job not started: The machine is in Hold: resume or stop it first"},
        {"\x84", "Door", "Job not started: The machine's door is open: close it and resume first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.constData());
        warnings.clear();
        link.sendToController(c.realtime);
        ASSERT_TRUE(waitUntil([&] { return driver.streamThread()->reportedState().startsWith(c.state); }, kFirmwareWaitMs))
            << "the driver's polls see " << c.state.constData() << ", not " << driver.streamThread()->reportedState().constData();
        ASSERT_TRUE(waitUntil([&] { return !driver.IsBusy(); }, kFirmwareWaitMs));
        const qsizetype sentBefore = firmware.sentLines().size();
        EXPECT_EQ(driver.SendJob(jobOfLines(5), 0, false), TransferNothingDone);
        EXPECT_EQ(warnings, QStringList{c.refusal});
        EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains("G1 X1 F300 S100")) << "no job line";
    }
}

// The laser-mode check's "$$" never answered: the job is not started, and the
// driver is free again. It polls, takes a console line and, above all, Stop
// still writes the soft reset, the controller answering or not.
TEST_F(GrblFirmwareStop, AfterAMissingListingPollingResumesAndStopWritesTheSoftReset)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    link.faults().goSilent();
    EXPECT_EQ(driver.SendJob(jobOfLines(5), 0, false), TransferNothingDone);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains("laser mode ($32) could not be checked")) << warnings.first().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !driver.IsBusy(); }, kFirmwareWaitMs)) << "the driver is free again";
    const qsizetype from = firmware.sent().size();
    ASSERT_TRUE(waitUntil([&] { return pollsSince(from) >= 2; }, kFirmwareWaitMs)) << "the status poll goes on";
    EXPECT_TRUE(driver.SendCommand("G4 P0\n", false)) << "a console line is taken";
    EXPECT_TRUE(waitUntil([&] { return firmware.sentLines().contains("G4 P0"); }, kFirmwareWaitMs)) << "and sent";
    const qint64 pressed = link.now();
    EXPECT_TRUE(driver.Stop());
    ASSERT_TRUE(waitUntil([&] { return link.firstAbortFrom(pressed) >= 0; }, kFirmwareWaitMs)) << "0x18 on the wire";
    EXPECT_FALSE(firmware.sentLines().contains("G1 X1 F300 S100")) << "the job never started";
}

// Stop while the board says nothing: the soft reset goes, but no report shows
// the board at rest, so the job's state is unknown, not stopped. Once the
// board answers again and reports rest, the job stopped after all.
TEST_F(GrblFirmwareStop, AStopNothingConfirmedIsUnknownUntilAReportShowsTheBoardAtRest)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(driver.SendCommand("$32=1\n", true)) << "laser mode on: the job starts without the question";
    ASSERT_EQ(driver.SendJob(jobOfLines(30), 0, false), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Run"); }, kFirmwareWaitMs));
    link.faults().goSilent();
    const qint64 pressed = link.now();
    EXPECT_TRUE(driver.Stop());
    ASSERT_TRUE(waitUntil([&] { return link.firstAbortFrom(pressed) >= 0; }, kFirmwareWaitMs)) << "0x18 on the wire";
    ASSERT_TRUE(waitUntil([&] { return statusTexts().contains(jobStateUnknownText()); }, kFirmwareWaitMs))
        << statusTexts().join(" | ").toStdString();
    EXPECT_FALSE(statusTexts().contains(jobStoppedText())) << "nothing confirmed the stop yet";
    link.faults().goSilent(false);
    EXPECT_TRUE(waitUntil([&] { return statusTexts().contains(jobStoppedText()); }, kFirmwareWaitMs))
        << statusTexts().join(" | ").toStdString();
    EXPECT_TRUE(statusTexts().filter("completed").isEmpty()) << statusTexts().join(" | ").toStdString();
}

// The board was reset while it moved: Grbl says its position may be lost
// (ALARM:3), and the program unlocks it. The program says so at once, and
// the next Start asks before a byte of the job goes: Home starts
// the homing cycle instead, Cancel sends nothing, Start Anyway streams the job.
// The question is asked once per start.
TEST_F(GrblFirmwareStop, AfterAResetInMotionStartAsksAboutThePositionFirst)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(driver.SendCommand("$32=1\n", true)) << "laser mode on: the job starts without that question";
    enum Answer { HomeFirst, StartAnyway, Cancel };
    const struct {
        const char* name;
        Answer answer;
        int result;
        bool streams;
    } cases[] = {
        {"Cancel", Cancel, TransferNothingDone, false},
        {"Home", HomeFirst, TransferNothingDone, false},
        {"Start Anyway", StartAnyway, TransferOk, true},
    };
    const QByteArray jobLine = "G1 X1 F300 S100";
    int target = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!link.askControllerState().startsWith("Run")) {
            ASSERT_TRUE(driver.SendCommand("G1 X" + QByteArray::number(target += 20) + " F60\n", false));
            ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Run"); }, kFirmwareWaitMs));
        }
        const qsizetype toldBefore = shownAt(MsgError).count(positionMayBeLostText());
        link.sendToController(QByteArray(1, '\x18'));
        ASSERT_TRUE(waitUntil([&] { return shownAt(MsgError).count(positionMayBeLostText()) > toldBefore; },
                              kFirmwareWaitMs))
            << "the program says so when the alarm comes";
        // The driver's own polls must have seen it too: until then its Start
        // refuses a job to a board it last saw in Alarm.
        ASSERT_TRUE(waitUntil(
            [&] {
                return link.askControllerState().startsWith("Idle") && driver.IsIdle() &&
                       driver.streamThread()->reportedState().startsWith("Idle");
            },
            kFirmwareWaitMs))
            << "unlocked by the program";
        // From the line still open (what follows the last line end) on.
        const qsizetype sentBefore = firmware.sentLines().size() - 1;
        QStringList asked;
        setThreeWayQuestionHandler([&](const QString& title, const QString& text, const QStringList& buttons, int) {
            asked << title + ": " + text + " [" + buttons.join(", ") + "]";
            EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains(jobLine)) << "a job line before the answer";
            return int(c.answer);
        });
        // As the program's Start does: the start's checks, then the job.
        int result = driver.PrepareJobStart();
        if (result == TransferOk)
            result = driver.SendJob(jobOfLines(30), 0, false);
        setThreeWayQuestionHandler(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, QStringList{"Position may be lost: The controller reported that its position may be lost. "
                                     "Home the machine or set the origin first. [Home, Start Anyway, Cancel]"});
        if (c.answer == HomeFirst) {
            EXPECT_TRUE(waitUntil([&] { return firmware.sentLines().mid(sentBefore).contains("$H"); }, kFirmwareWaitMs))
                << "Home starts the homing cycle";
        }
        if (c.streams) {
            EXPECT_TRUE(waitUntil([&] { return firmware.sentLines().mid(sentBefore).contains(jobLine); }, kFirmwareWaitMs));
        } else {
            // The firmware answers every line: once the one after the question
            // is answered, no job line could still be on its way.
            ASSERT_TRUE(waitUntil([&] { return !driver.IsBusy(); }, kFirmwareWaitMs));
            ASSERT_TRUE(driver.SendCommand("G4 P0\n", true));
            EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains(jobLine)) << "no job line";
        }
        if (c.answer != HomeFirst)
            EXPECT_FALSE(firmware.sentLines().mid(sentBefore).contains("$H")) << "the homing cycle only for Home";
    }
}

// The board restarted while idle, not by the program's doing (its reset
// button, a power cycle): it greets again with its position and work offsets
// gone. The program says so, and the next Start asks first, as after an alarm
// that lost the position. The greeting after the program's own Stop (its soft
// reset, idle: nothing was lost) asks nothing.
TEST_F(GrblFirmwareStop, ARestartWhileIdleMakesTheNextStartAsk)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(driver.SendCommand("$32=1\n", true)) << "laser mode on: the job starts without that question";
    ASSERT_TRUE(driver.SendCommand("G1 X20 Y20 F3000\n", true));
    ASSERT_TRUE(waitUntil([&] { return link.askControllerState().startsWith("Idle") && driver.IsIdle(); },
                          kFirmwareWaitMs)) << "the move never ended";
    ASSERT_TRUE(driver.SendCommand("G92 X0 Y0\n", true));
    QStringList asked;
    setThreeWayQuestionHandler([&](const QString& title, const QString&, const QStringList&, int) {
        asked << title;
        return 2; // Cancel
    });
    ASSERT_TRUE(driver.Stop());
    ASSERT_TRUE(waitUntil([&] { return !link.abortArrivals().isEmpty(); }, kFirmwareWaitMs));
    // A report showed the board at rest after it: a greeting from now on is not the Stop's.
    ASSERT_TRUE(waitUntil([&] { return !driver.streamThread()->restOwed(); }, kFirmwareWaitMs));
    // Answered after the reset's greeting, which the program has read by then.
    ASSERT_TRUE(waitUntil([&] { return driver.IsIdle(); }, kFirmwareWaitMs));
    ASSERT_TRUE(driver.SendCommand("G4 P0\n", true));
    EXPECT_EQ(driver.PrepareJobStart(), TransferOk);
    EXPECT_TRUE(asked.isEmpty()) << "the program's own Stop made Start ask";

    const QString restarted = QStringLiteral("The controller restarted; its position and work offsets may be lost.");
    link.sendToController(QByteArray(1, '\x18')); // as the board's own reset
    ASSERT_TRUE(waitUntil([&] { return shownAt(MsgError).contains(restarted); }, kFirmwareWaitMs))
        << "the program said nothing of the restart";
    ASSERT_TRUE(waitUntil([&] { return driver.IsIdle(); }, kFirmwareWaitMs));
    EXPECT_EQ(driver.PrepareJobStart(), TransferNothingDone);
    EXPECT_EQ(asked, QStringList{positionMayBeLostTitle()}) << "Start did not ask once";
    setThreeWayQuestionHandler(nullptr);
}
