#include "CoreGui/laser/galvo/JczJobFixture.h"

#include "laser/framework/JobOutcome.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace jczcontroltest {

constexpr int kDoorBit = 3;
constexpr int kStopBit = 4;
// Only a broken driver reaches it: the waits below end at their event.
constexpr int kEventCeilingMs = 30000;

QJsonObject inputKeys()
{
    return {{QStringLiteral("DoorProtectPortBit"), kDoorBit}, {QStringLiteral("StopMarkPortBit"), kStopBit}};
}

// A long marking job: every list keeps the board busy for a while.
void startLongJob(JczBoardRun& run, JczPlan& plan, JczLayer& layer)
{
    run.board->setListRunMs(1000);
    plan.add(pathfix::square(10, 10, 20), true, layer);
    QByteArray unused;
    ASSERT_TRUE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
    ASSERT_TRUE(waitUntil([&] { return run.board->executing() && run.worker().busy.load(); }));
}

// Holds an input on for `ms` from another thread, while the caller blocks.
std::thread pulseInput(FakeGalvoBoard& board, int bit, int afterMs, int ms)
{
    return std::thread([&board, bit, afterMs, ms] {
        QThread::msleep(ulong(afterMs));
        board.setInputs(quint16(1u << bit));
        QThread::msleep(ulong(ms));
        board.setInputs(0);
    });
}

QJsonObject zKeys()
{
    return {{QStringLiteral("EnableZ"), true},       {QStringLiteral("ZStepsPerUnit"), 100.0},
            {QStringLiteral("ZStepsUnits"), 1.0},    {QStringLiteral("ZMotorIndex"), 0},
            {QStringLiteral("ZminSpeed"), 50},       {QStringLiteral("ZmaxSpeed"), 3000}};
}


TEST(JczJobControl, DoorPausesAMarkingJobOnceAndResumeCarriesOn)
{
    JczBoardRun run(inputKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    run.board->holdLists(true); // the job runs until the case has done with the door
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    startLongJob(run, plan, layer);
    // The door stays open until the driver has paused, however far apart a
    // loaded machine lets the worker's input reads come; then it closes and
    // the worker reads the inputs twice more, so that a second pause would
    // have been sent by then.
    run.board->setInputs(quint16(1u << kDoorBit));
    ASSERT_TRUE(waitUntil([&] { return run.driver.IsPaused(); }, kEventCeilingMs));
    run.board->setInputs(0);
    const int reads = run.board->count(0x0025);
    ASSERT_TRUE(waitUntil([&] { return run.board->count(0x0025) >= reads + 2; }, kEventCeilingMs));
    EXPECT_EQ(run.board->count(0x0020), 1) << "paused once";
    EXPECT_TRUE(run.driver.IsBusy());
    ASSERT_TRUE(run.driver.Resume());
    ASSERT_TRUE(waitUntil([&] { return !run.driver.IsPaused(); }, kEventCeilingMs));
    EXPECT_EQ(run.board->count(0x0013), 1);
    run.board->holdLists(false);
    EXPECT_TRUE(run.waitIdle());
    EXPECT_TRUE(run.messages.anyStartsWith(QStringLiteral("0: Job completed in")));
}

TEST(JczJobControl, DoorDoesNotPauseAFrameAndTheFrameStopsItselfAfterTwoSeconds)
{
    JczBoardRun run(inputKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    const int stops = run.board->count(0x001F);
    std::thread door = pulseInput(*run.board, kDoorBit, 300, 50);
    QElapsedTimer traced;
    traced.start();
    JobSettings job;
    EXPECT_TRUE(run.driver.ShowTightFrame(pathfix::square(10, 10, 20), job, 0, 0, false, false));
    const qint64 took = traced.elapsed();
    door.join();
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, 4000);
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.board->count(0x001F), stops + 1) << "the frame's own stop terminated the trace";
    EXPECT_EQ(run.board->count(0x0020), 0) << "the door never pauses a frame";
    EXPECT_FALSE(run.board->lists().isEmpty());
    EXPECT_FALSE(run.board->listRecords(0x8001).isEmpty()) << "the outline was traced with jumps";
    EXPECT_TRUE(run.board->listRecords(0x8005).isEmpty()) << "nothing is marked";
}

TEST(JczJobControl, StopInputEndsTheJobWithTheParkList)
{
    JczBoardRun run(inputKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    startLongJob(run, plan, layer);
    pulseInput(*run.board, kStopBit, 0, 150).join();
    ASSERT_TRUE(run.waitIdle());
    EXPECT_TRUE(run.messages.has(QStringLiteral("0: External stop triggered")));
    EXPECT_EQ(run.board->count(0x001F), 1);
    const QList<GalvoBoardRecord> park = run.board->lists().last();
    EXPECT_EQ(park[0].op, 0x8051);
    EXPECT_EQ(park[2].op, 0x800D);
    EXPECT_EQ(park[2].p[0], 32);
    EXPECT_EQ(park[3].op, 0x8001);
    EXPECT_EQ(park[3].p[0], 0x8000);
    EXPECT_FALSE(run.board->executing());
}

TEST(JczJobControl, StopWhilePausedTerminatesTheJob)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    startLongJob(run, plan, layer);
    ASSERT_TRUE(run.driver.Pause());
    ASSERT_TRUE(waitUntil([&] { return run.driver.IsPaused(); }));
    ASSERT_TRUE(run.driver.Stop());
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.board->count(0x001F), 1);
    EXPECT_FALSE(run.board->executing());
    EXPECT_FALSE(run.driver.IsPaused());
    EXPECT_FALSE(run.driver.IsBusy());
}

TEST(JczJobControl, RedLightLoopBlanksItsJumpsAndAnOutlineOfOnePointEndsItsTopUp)
{
    JczBoardRun run({{QStringLiteral("RedLightPortBit"), 5}, {QStringLiteral("RedLightBlanking"), true}});
    ASSERT_TRUE(run.connectAndWaitReady());
    const Point2 offset(0.0f, 0.0f);
    // The outline enters a shape at the field's left edge: a jump to x = 0 is blanked too.
    run.driver.SetFramePath({{{0, 10}, true}, {{20, 10}}, {{20, 20}}, {{0, 20}}}, offset, false);
    run.driver.StartRedLightLoop();
    ASSERT_TRUE(waitUntil([&] { return !run.board->lists().isEmpty(); }));
    const QList<GalvoBoardRecord> outputs = run.board->listRecords(0x8011);
    ASSERT_GE(outputs.size(), 2);
    EXPECT_EQ(outputs[0].p[0], 0) << "red light off for the jump";
    EXPECT_EQ(outputs[1].p[0], 1 << 5) << "and on again";
    EXPECT_TRUE(run.board->listRecords(0x8005).isEmpty()) << "the pointer never marks";

    // A new outline ends the running loop first; one whose points all
    // coincide adds a single jump and the top-up returns.
    run.driver.SetFramePath({{{30, 30}}, {{30, 30}}, {{30, 30}}}, offset, false);
    EXPECT_EQ(run.worker().linkState.load(), JczLinkState::Ready);
    run.driver.StartRedLightLoop();
    EXPECT_EQ(run.worker().list.queuedCount(), 0);
    EXPECT_GT(run.worker().list.bufferedBytes(), 0);
    run.driver.StopMarking();
    EXPECT_TRUE(run.waitIdle());
}

std::string opsAfter(const QList<GalvoBoardRecord>& traffic, qsizetype from)
{
    QStringList ops;
    for (qsizetype i = from; i < traffic.size(); ++i)
        ops << QString::number(traffic[i].op, 16);
    return ops.join(QLatin1Char(' ')).toStdString();
}

// A list the board did not take whole (the link timed out on it, or took
// part of it) ends the job there: no list, execute or last-list command
// follows it, the board is told to stop the lists it already runs, and the
// job's state is said to be unknown, once, never completed; the driver stays
// busy until Stop's abort resolves it.
TEST(JczJobControl, AListTheBoardDidNotTakeWholeEndsTheJobThere)
{
    using enum FakeGalvoBoard::ListWriteFault;
    const QString unknown = QStringLiteral("-1: ") + jobStateUnknownText();
    const QString stopped = QStringLiteral("-1: ") + jobStoppedText();
    const QString lost = QStringLiteral("0: Error encountered - Disconnected");
    struct Row {
        const char* what;
        int points;  // of the job's one outline: one list, or several
        int after;   // list transfers that go through first
        int count;   // that fail then (-1: every one from there on)
        FakeGalvoBoard::ListWriteFault how;
    };
    const Row rows[] = {
        {"the only list times out", 4, 0, 1, TimedOut},
        {"the third of several times out", 1500, 2, 1, TimedOut},
        {"every list from the third on times out", 1500, 2, -1, TimedOut},
        {"the third of several is cut short", 1500, 2, 1, Short},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        JczBoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        run.board->holdLists(true); // what the board runs, it runs until an abort
        run.board->failListWrites(row.after, row.count, row.how);
        JczLayer layer(QStringLiteral("C00"));
        JczPlan plan;
        plan.add(row.points == 4 ? pathfix::square(10, 10, 20) : pathfix::regularPolygon(row.points, {50, 50}, 30),
                 true, layer);
        QByteArray unused;
        ASSERT_TRUE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
        ASSERT_TRUE(waitUntil([&] { return run.messages.has(unknown); }, kEventCeilingMs))
            << run.messages.all().join(QLatin1Char('\n')).toStdString();
        // The driver goes on asking the board; nothing of the job follows.
        const qsizetype asked = run.board->commands().size();
        ASSERT_TRUE(waitUntil([&] { return run.board->commands().size() >= asked + 20; }, kEventCeilingMs));

        EXPECT_EQ(run.board->failedListWrites(), 1) << "the job was given up at its first failed list";
        const QList<GalvoBoardRecord> traffic = run.board->traffic();
        const qsizetype failed = std::find_if(traffic.begin(), traffic.end(), [](const GalvoBoardRecord& r) {
            return r.op == FakeGalvoBoard::failedListMarker;
        }) - traffic.begin();
        ASSERT_LT(failed, traffic.size());
        const auto sentAfter = [&](quint16 op) {
            return std::any_of(traffic.begin() + failed, traffic.end(), [op](const GalvoBoardRecord& r) { return r.op == op; });
        };
        EXPECT_FALSE(sentAfter(FakeGalvoBoard::listMarker)) << opsAfter(traffic, failed);
        EXPECT_FALSE(sentAfter(0x0005)) << "executed after the failed list: " << opsAfter(traffic, failed);
        EXPECT_FALSE(sentAfter(0x0016)) << "last list set after the failed list: " << opsAfter(traffic, failed);
        if (row.after > 0) {
            EXPECT_TRUE(sentAfter(0x001F)) << "the lists the board had were not aborted: " << opsAfter(traffic, failed);
        }
        EXPECT_FALSE(run.board->executing());

        const QStringList said = run.messages.all();
        EXPECT_EQ(said.count(unknown), 1) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(said.count(lost), 1) << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(run.messages.anyStartsWith(QStringLiteral("0: Job completed")))
            << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.driver.LastJobStateUnknown());
        EXPECT_TRUE(run.driver.IsBusy()) << "Stop stays offered";

        run.board->holdLists(false); // the park list after Stop ends
        ASSERT_TRUE(run.driver.Stop());
        EXPECT_TRUE(waitUntil([&] { return run.messages.has(stopped) && !run.driver.IsBusy(); }, kEventCeilingMs))
            << run.messages.all().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(JczZAxis, JogScalesByTheModifiersOnceAndRefusesWithoutAPosition)
{
    JczBoardRun run(zKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    run.board->setAxisPosition(1000);
    run.driver.setModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    ASSERT_TRUE(run.driver.JogZ(1.0f, 0, 0, 0));
    ASSERT_TRUE(waitUntil([&] { return run.board->count(0x0029) == 1; }));
    const QList<GalvoBoardRecord> commands = run.board->commands();
    const auto move = std::find_if(commands.begin(), commands.end(), [](const GalvoBoardRecord& r) { return r.op == 0x0029; });
    EXPECT_EQ(move->p[0], 1020) << "a fifth of 100 steps, added to the position read";
    ASSERT_TRUE(run.waitIdle());

    run.board->cutReplies(0x002A, 0); // the position read times out
    run.driver.setModifierSource([] { return Qt::KeyboardModifiers(); });
    EXPECT_FALSE(run.driver.JogZ(1.0f, 0, 0, 0));
    QThread::msleep(50);
    EXPECT_EQ(run.board->count(0x0029), 1) << "no move without a position";
}

TEST(JczZAxis, HomeSendsTheHomingRequestAndARefusedRequestAnswersFalse)
{
    JczBoardRun run(zKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    run.board->setInputs(quint16(1u << 14)); // the axis may home
    QThread::msleep(20);
    ASSERT_TRUE(run.driver.HomeAxis(2, 10.0f));
    ASSERT_TRUE(waitUntil([&] { return run.board->count(0x0028) == 1; }));
    ASSERT_TRUE(run.waitIdle());
    EXPECT_FALSE(run.driver.HomeAxis(1, 10.0f)) << "only Z";

    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    startLongJob(run, plan, layer);
    EXPECT_FALSE(run.driver.HomeAxis(2, 10.0f)) << "refused while a job runs";
    EXPECT_FALSE(run.driver.JogZ(1.0f, 0, 0, 0));

    Protocol_JCZFiber unconnected;
    EXPECT_FALSE(unconnected.HomeAxis(2, 10.0f));
    EXPECT_FALSE(unconnected.JogZ(1.0f, 0, 0, 0));
}

} // namespace jczcontroltest
