#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace ez3workertest {

constexpr int kDoorBit = 2;
constexpr quint16 kStartList = 0x03, kStopList = 0x04, kPauseList = 0x05, kResumeList = 0x06, kReadInputs = 0x5A;

QJsonObject doorKeys()
{
    return {{QStringLiteral("DoorProtectPortBit"), kDoorBit}, {QStringLiteral("Laser_Type"), 2}};
}

// Holds an input on for `ms` from another thread.
std::thread holdInput(FakeGalvoBoard& board, int bit, int ms)
{
    return std::thread([&board, bit, ms] {
        board.setInputs(quint16(1u << bit));
        QThread::msleep(ulong(ms));
        board.setInputs(0);
    });
}

// A marking job whose lists keep the board running for a while.
void startLongJob(Ez3BoardRun& run, JczPlan& plan, JczLayer& layer, int listMs = 1500)
{
    run.board->setListRunMs(listMs);
    plan.add(pathfix::square(10, 10, 20), true, layer);
    QByteArray unused;
    ASSERT_TRUE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
    ASSERT_TRUE(waitUntil([&] { return run.board->executing(); }));
}

TEST(Ez3Worker, StartsUpAndTellsTheUserTheBoardWasFound)
{
    Ez3BoardRun run;
    EXPECT_EQ(run.driver.boardName(), QString()) << "nothing is known before connecting";
    ASSERT_TRUE(run.connectAndWaitReady());
    EXPECT_TRUE(run.messages.has("0: Found DLC_2D"));
    EXPECT_EQ(run.driver.boardName(), "DLC_2D") << "read in chunks from the board";
    EXPECT_EQ(run.count(0x64), 64) << "every chunk is asked for";
    EXPECT_EQ(run.board->lists().size(), 1) << "the park list";
    EXPECT_EQ(run.count(0x42), 0) << "no correction file in use";
    EXPECT_EQ(run.count(0x83), 1) << "the scanner scale";
    EXPECT_EQ(run.count(kStartList), 1);
    EXPECT_FALSE(run.driver.IsBusy());

    Ez3BoardRun withFile({{QStringLiteral("EnableCorFile"), true}});
    ASSERT_TRUE(withFile.connectAndWaitReady());
    const QList<GalvoBoardRecord> entries = [&] {
        QList<GalvoBoardRecord> out;
        for (const GalvoBoardRecord& r : withFile.board->commands())
            if (r.op == 0x42)
                out << r;
        return out;
    }();
    ASSERT_EQ(entries.size(), 65 * 65) << "a file that gives no tables sends the null table";
    EXPECT_EQ(entries[1].p[0], 1 << 8) << "row 0, column 1";
    EXPECT_EQ(entries[65].p[0], 1) << "row 1, column 0";
    EXPECT_EQ(withFile.count(0x43), 1);
}

// The start-up's 32-bit counts: the PWM on-delay ticks and the first-pulse
// values, each clamped to its field (and at least 1).
TEST(Ez3Worker, StartupCountsAreClampedToTheirField)
{
    struct Case {
        const char* name;
        QJsonObject keys;
        quint32 onDelay, fpkStart, fpkIncrement;
    };
    const QList<Case> cases = {
        {"ordinary values", {{"Laser_Type", 2}, {"PWMOnDelay", 100}, {"Laser_CO2FPKStart", 10.0}}, 2000, 200, 200},
        {"counts past 32 bits",
         {{"Laser_Type", 2}, {"PWMOnDelay", 2000000000}, {"Laser_CO2FPKStart", 1e12}, {"Laser_CO2FPKIncrement", 1e12}},
         0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"counts below 1", {{"Laser_Type", 2}, {"PWMOnDelay", 0}, {"Laser_CO2FPKStart", -5.0}}, 1, 1, 200},
    };
    for (const Case& c : cases) {
        Ez3BoardRun run(c.keys);
        ASSERT_TRUE(run.connectAndWaitReady()) << c.name;
        GalvoBoardRecord onDelay, fpk;
        for (const GalvoBoardRecord& r : run.board->commands()) {
            if (r.op == 0x2A)
                onDelay = r;
            if (r.op == 0x3A)
                fpk = r;
        }
        auto word32 = [](const GalvoBoardRecord& r, int at) { return quint32(r.p[at]) | quint32(r.p[at + 1]) << 16; };
        EXPECT_EQ(word32(onDelay, 0), c.onDelay) << c.name;
        EXPECT_EQ(word32(fpk, 1), c.fpkStart) << c.name;
        EXPECT_EQ(word32(fpk, 3), c.fpkIncrement) << c.name;
    }
}

TEST(Ez3Worker, AJobRequestedBeforeItsFirstListStartsWithIt)
{
    Ez3BoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    Protocol_EZCad3_Thread& w = run.worker();
    w.list.ResetListState();
    w.marking.store(true);
    w.done.store(false);
    ASSERT_TRUE(w.postIfIdle(Ez3Request::StartJob));
    // Each pass of the worker reads the inputs before it looks at the request:
    // with two reads after the post, a whole pass saw the request without a list.
    const int reads = run.count(kReadInputs);
    ASSERT_TRUE(waitUntil([&] { return run.count(kReadInputs) >= reads + 2; }));
    EXPECT_EQ(w.linkState.load(), Ez3LinkState::Ready) << "no list yet: the request waits";
    EXPECT_EQ(w.request.load(), Ez3Request::StartJob);
    const int before = int(run.board->traffic().size());
    w.list.AddListPrologue();
    w.list.AddCommand(Ez3ListOp::EndOfList);
    w.list.FlushList(true);
    ASSERT_TRUE(run.waitIdle());
    const QList<GalvoBoardRecord> traffic = run.board->traffic().mid(before);
    const auto list = std::find_if(traffic.begin(), traffic.end(),
                                   [](const GalvoBoardRecord& r) { return r.op == FakeGalvoBoard::listMarker; });
    ASSERT_NE(list, traffic.end()) << "the job's list was sent";
    ASSERT_LT(list + 2, traffic.end());
    EXPECT_EQ(list->p[0], 0x80D5) << "the first list is the job's";
    EXPECT_EQ((list + 1)->op, 0x19) << "each transfer is followed by E3C_ListSent";
    EXPECT_EQ((list + 2)->op, kStartList) << "a single-list job starts right after its transfer";
}

TEST(Ez3Worker, LaserAlarmRefusesMarkingButNotFrames)
{
    Ez3BoardRun run(doorKeys());
    run.board->setLaserAlarm(2);
    ASSERT_TRUE(run.connectAndWaitReady());
    ASSERT_TRUE(waitUntil([&] { return run.messages.has("2: Laser error: Back reflection alarm"); }));
    EXPECT_EQ(run.driver.GetStatusText(), "Back reflection alarm");
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    const int lists = int(run.board->lists().size());
    QByteArray unused;
    ASSERT_TRUE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
    ASSERT_TRUE(waitUntil(
        [&] { return run.messages.has("2: Cannot start job - laser error: Back reflection alarm"); }));
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.board->lists().size(), lists) << "the marking job sent nothing";

    ASSERT_TRUE(run.driver.ShowTightFrame(pathfix::square(10, 10, 20), plan.job, 0, 0, false, false));
    ASSERT_TRUE(run.waitIdle());
    EXPECT_GT(run.board->lists().size(), lists) << "a frame starts regardless";
}

TEST(Ez3Worker, AnAlarmDuringAMarkingJobStopsIt)
{
    Ez3BoardRun run(doorKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    startLongJob(run, plan, layer, 8000);
    run.board->setLaserAlarm(4);
    ASSERT_TRUE(waitUntil([&] { return run.messages.has("2: Laser error: Power supply alarm"); }, 3000));
    ASSERT_TRUE(run.waitIdle(3000)) << "the job was stopped";
    EXPECT_FALSE(run.board->executing());
}

TEST(Ez3Worker, OnlyChangesToAndFromNoAlarmAreReported)
{
    Ez3BoardRun run;
    run.board->setLaserAlarm(0);
    ASSERT_TRUE(run.connectAndWaitReady());
    ASSERT_TRUE(waitUntil([&] { return run.messages.has("2: Laser error: Temperature alarm"); }));
    run.board->setLaserAlarm(3);
    ASSERT_TRUE(waitUntil([&] { return run.driver.GetStatusText() == "System alarm"; }, 5000));
    EXPECT_FALSE(run.messages.anyStartsWith("2: Laser error: System")) << "an alarm to another alarm says nothing";
    run.board->setLaserAlarm(1);
    ASSERT_TRUE(waitUntil([&] { return run.messages.has("0: Laser error cleared"); }, 5000));
    EXPECT_EQ(run.driver.GetStatusText(), QString());
    EXPECT_EQ(run.messages.count("2: Laser error: Temperature alarm"), 1);
}

TEST(Ez3Worker, DoorPausesAMarkingJobOnceAndStopWhilePausedEndsIt)
{
    Ez3BoardRun run(doorKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    // The job outlasts any wait below: a loaded machine's worker may take seconds to read the door.
    startLongJob(run, plan, layer, 20000);
    // The door stays open until the driver says it paused, as a door does, then closes.
    run.board->setInputs(quint16(1u << kDoorBit));
    const bool paused = waitUntil([&] { return run.driver.IsPaused(); }, 10000);
    run.board->setInputs(0);
    ASSERT_TRUE(paused);
    QThread::msleep(200);
    EXPECT_EQ(run.count(kPauseList), 1) << "paused once";
    EXPECT_EQ(run.count(kResumeList), 0) << "releasing the door does not resume";
    EXPECT_TRUE(run.driver.IsPaused());

    const int stops = run.count(kStopList);
    ASSERT_TRUE(run.driver.Stop());
    ASSERT_TRUE(run.waitIdle());
    EXPECT_FALSE(run.driver.IsPaused());
    EXPECT_GT(run.count(kStopList), stops) << "the job was terminated";
    EXPECT_FALSE(run.board->executing());
}

TEST(Ez3Worker, TheDoorDoesNotPauseAFrame)
{
    Ez3BoardRun run(doorKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    run.board->setListRunMs(500);
    // The door opens once the frame's lists run, for longer than the hold time the worker counts.
    std::thread door([&] {
        QDeadlineTimer framing(10000);
        while (!run.board->executing() && !framing.hasExpired())
            QThread::msleep(5);
        holdInput(*run.board, kDoorBit, 200).join();
    });
    ASSERT_TRUE(run.driver.ShowTightFrame(pathfix::square(10, 10, 20), JobSettings(), 0, 0, false, false));
    door.join();
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.count(kPauseList), 0);
}

TEST(Ez3Worker, ShutdownEndsWhenTheBoardIsFreeOrTheLinkIsGone)
{
    {
        Ez3BoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        run.board->setFullForMs(400);
        QElapsedTimer stopping;
        stopping.start();
        run.driver.stopThreads();
        EXPECT_GE(stopping.elapsed(), 350) << "the shutdown waits while the board takes no list";
        EXPECT_LT(stopping.elapsed(), 1800);
    }
    {
        Ez3BoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        run.board->setFullForMs(60000);
        QElapsedTimer stopping;
        stopping.start();
        run.driver.stopThreads();
        EXPECT_LT(stopping.elapsed(), 2800) << "a board that never frees ends the shutdown after 2 s";
    }
    {
        Ez3BoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        run.board->setFullForMs(60000);
        run.board->unplug();
        QElapsedTimer stopping;
        stopping.start();
        run.driver.stopThreads();
        EXPECT_LT(stopping.elapsed(), 1500) << "a failed link ends the shutdown";
    }
}

TEST(Ez3Worker, StateAnswersBeforeAndAfterConnecting)
{
    Ez3BoardRun run;
    Protocol_EZCad3& d = run.driver;
    EXPECT_FALSE(d.IsConnected());
    EXPECT_FALSE(d.IsBusy());
    EXPECT_FALSE(d.IsPaused());
    EXPECT_FALSE(d.Pause());
    EXPECT_FALSE(d.Resume());
    EXPECT_FALSE(d.Stop());
    EXPECT_EQ(d.GetStatusText(), QString());
    EXPECT_EQ(d.GetJobProgress(), -1.0f);
    EXPECT_EQ(d.GetJobElapsedTime(), -1.0f);
    EXPECT_FALSE(d.IsExternalFrameTriggered());
    EXPECT_FALSE(d.IsExternalStartTriggered());
    EXPECT_FALSE(d.IsExternalStopTriggered());
    EXPECT_FALSE(d.IsDoorOpen());
    EXPECT_EQ(d.GetInputPortState(), 0);
    EXPECT_FALSE(d.IsMotorBusy());
    EXPECT_FALSE(d.TakeZHomedFlag());
    EXPECT_FALSE(d.HomeAxis(2, 0.0f));
    EXPECT_FALSE(d.JogZ(1.0f, 0.0f, 0.0f, 0));
    int position = 7;
    EXPECT_FALSE(d.ReadMotorPosition(2, 100, &position));
    EXPECT_EQ(position, 7);
    d.StopMarking();
    d.SignalMarkDone();
    QByteArray unused;
    JczPlan plan;
    EXPECT_FALSE(d.GenerateCuts(plan.cuts, plan.job, unused, false));

    ASSERT_TRUE(run.connectAndWaitReady());
    EXPECT_EQ(d.GetStatusText(), QString()) << "code 1: no alarm";
    run.board->setLaserAlarm(4);
    EXPECT_TRUE(waitUntil([&] { return d.GetStatusText() == "Power supply alarm"; }));
    run.board->setLaserAlarm(6);
    EXPECT_TRUE(waitUntil([&] { return run.worker().laserStatusCode.load() == 6; }));
    EXPECT_EQ(d.GetStatusText(), QString()) << "an unknown code has no text";
    EXPECT_FALSE(d.ReadMotorPosition(0, 100, &position));
    EXPECT_FALSE(d.ReadMotorPosition(7, 100, &position));
}

} // namespace ez3workertest
