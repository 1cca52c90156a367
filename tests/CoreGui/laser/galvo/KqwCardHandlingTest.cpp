// The Kqw driver's card handling and machine operations against the fake
// list-command library, checked on the library's call log.
#include "CoreGui/laser/galvo/KqwCardFixture.h"

#include "EventRecorder.h"
#include "job/FramePointList.h"
#include "laser/galvo/GalvoJobTime.h"
#include "laser/transport/Connection.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <atomic>

#include <gtest/gtest.h>

namespace {

QList<KqwCall> after(const KqwFake& fake, qsizetype offset)
{
    return fake.calls().mid(offset);
}

int countNamed(const QList<KqwCall>& calls, const QString& name)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const KqwCall& c) { return c.name == name; }));
}

qsizetype indexOf(const QList<KqwCall>& calls, const KqwCall& call, qsizetype from = 0)
{
    for (qsizetype i = from; i < calls.size(); ++i)
        if (calls[i] == call)
            return i;
    return -1;
}

// The fake's cards on the network, and the run's device connected to one at the address.
void putOnTheNetwork(KqwFake& fake, KqwCardRun& run, const QString& address)
{
    fake.script("network", 1);
    run.record.ConnectionKind = connectionKindNumber(ConnectionKind::UDP);
    run.record.Info = address;
}

// A square job on one layer, started at once.
bool startSquareJob(KqwCardRun& run, JczPlan& plan, JczLayer& layer)
{
    plan.add(pathfix::square(10, 10, 20), true, layer);
    QByteArray unused;
    return run.kqw().GenerateCuts(plan.cuts, plan.job, unused, false);
}

// A network card marking a square job until an abort reaches it.
void markOnTheNetwork(KqwFake& fake, KqwCardRun& run, JczPlan& plan, JczLayer& layer)
{
    fake.script("executing_reads", 1 << 30);
    putOnTheNetwork(fake, run, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(run.kqw().Connect());
    ASSERT_TRUE(startSquareJob(run, plan, layer));
    ASSERT_TRUE(waitUntil([&] { return fake.executing() && run.kqw().GetJobProgress() >= 0.0f; }));
}

} // namespace

TEST(KqwCardHandling, CardAndMachineOperationsOnTheCallLog)
{
    struct Case {
        const char* what;
        std::function<void(KqwFake&)> check;
    };
    const std::vector<Case> cases = {
        {"init_dll answering 0x240000 counts as success",
         [](KqwFake& fake) {
             fake.script("init_result", 0x240000);
             KqwCardRun run;
             EXPECT_TRUE(run.kqw().Connect());
             EXPECT_TRUE(run.kqw().IsReady());
             EXPECT_EQ(fake.names().mid(0, 2), QStringList({"init_dll", "count_cards"}));
         }},
        {"connecting a connected driver again keeps its binding",
         [](KqwFake& fake) {
             KqwCardRun run;
             ASSERT_TRUE(run.kqw().Connect());
             EXPECT_TRUE(run.kqw().Connect());
             EXPECT_TRUE(run.messages.all().filter(QStringLiteral("2: ")).isEmpty());
             EXPECT_EQ(fake.named("init_dll").size(), 1);
         }},
        {"no card known, two found: both assigned before the second count; found, the beam parked",
         [](KqwFake& fake) {
             fake.script("found", 2);
             KqwCardRun run({{"RedDotRestX", 1.5}, {"RedDotRestY", -2.0}});
             ASSERT_TRUE(run.kqw().Connect());
             const QList<KqwCall> calls = fake.calls();
             const qsizetype search = indexOf(calls, {"search_cards", {}});
             const qsizetype a0 = indexOf(calls, {"assign_card", {0, 0}});
             const qsizetype a1 = indexOf(calls, {"assign_card", {1, 1}});
             const qsizetype count2 = indexOf(calls, {"count_cards", {}}, search);
             ASSERT_GE(search, 0);
             EXPECT_LT(search, a0);
             EXPECT_LT(a0, a1);
             EXPECT_LT(a1, count2);
             EXPECT_GE(indexOf(calls, {"acquire_card", {0}}, count2), 0);
             EXPECT_GE(indexOf(calls, {"goto_xy", {1.5, -2.0}}), 0);
             EXPECT_TRUE(run.messages.has(QStringLiteral("0: Found KQW Device")));
         }},
        {"a device on the network asks for its card at its address, from the local address that reaches it",
         [](KqwFake& fake) {
             KqwCardRun run;
             putOnTheNetwork(fake, run, QStringLiteral("127.0.0.1"));
             ASSERT_TRUE(run.kqw().Connect());
             const double loopback = double(qToBigEndian(quint32(0x7F000001)));  // as the library reads it
             EXPECT_EQ(fake.names().mid(0, 6), QStringList({"init_dll", "eth_count_cards", "eth_search_cards",
                                                            "eth_assign_card", "eth_count_cards", "acquire_card"}));
             EXPECT_EQ(fake.named("eth_search_cards"), QList<KqwCall>({{"eth_search_cards", {loopback, loopback}}}));
             EXPECT_EQ(fake.named("eth_assign_card"), QList<KqwCall>({{"eth_assign_card", {0, 0}}}));
             EXPECT_TRUE(fake.named("search_cards").isEmpty()) << "no USB search for a network card";
             EXPECT_TRUE(run.messages.has(QStringLiteral("0: Found KQW Device")));
             // Lost, it is forgotten without an unbinding it could not answer, and searched again.
             fake.script("status_error", 0x220003);
             fake.script("status_error_calls", 1);
             EXPECT_FALSE(run.kqw().IsReady());
             EXPECT_EQ(fake.named("remove_card"), QList<KqwCall>({{"remove_card", {0}}}));
             run.clockMs += 1000;  // the next poll's search
             EXPECT_TRUE(run.kqw().IsReady());
             EXPECT_EQ(fake.named("eth_search_cards").size(), 2);
         }},
        {"a network address that names no reachable host searches nothing",
         [](KqwFake& fake) {
             KqwCardRun run;
             putOnTheNetwork(fake, run, QStringLiteral("card.example"));
             EXPECT_FALSE(run.kqw().Connect());
             EXPECT_TRUE(fake.named("eth_search_cards").isEmpty());
             EXPECT_TRUE(fake.named("eth_assign_card").isEmpty());
         }},
        {"the red light always on with a red-light port is switched on when the card is found",
         [](KqwFake& fake) {
             KqwCardRun run({{"RedLightAlways", true}, {"RedLightPortBit", 3}, {"RedLightBitHigh", true}});
             ASSERT_TRUE(run.kqw().Connect());
             EXPECT_GE(indexOf(fake.calls(), {"write_io_port_mask", {8, 8}}), 0);
         }},
        {"a link-lost status code releases the cards; the next call searches again",
         [](KqwFake& fake) {
             KqwCardRun run;
             ASSERT_TRUE(run.kqw().Connect());
             const qsizetype offset = fake.calls().size();
             fake.script("status_error", 0x220003);
             fake.script("status_error_calls", 1);
             EXPECT_FALSE(run.kqw().IsReady());
             EXPECT_FALSE(run.kqw().cardIsAcquired());
             const QList<KqwCall> lost = after(fake, offset);
             EXPECT_GE(indexOf(lost, {"release_card", {0}}), 0);
             EXPECT_GE(indexOf(lost, {"remove_card", {0}}), 0);
             const qsizetype next = fake.calls().size();
             run.clockMs += 250; // the window's next poll
             EXPECT_TRUE(run.kqw().IsReady());
             EXPECT_EQ(countNamed(after(fake, next), "search_cards"), 1);
         }},
        {"IsConnected every 100 ms searches at most once per 500 ms of the clock",
         [](KqwFake& fake) {
             fake.script("found", 0);
             KqwCardRun run;
             EXPECT_FALSE(run.kqw().Connect());
             const qsizetype offset = fake.calls().size();
             for (int i = 0; i < 30; ++i, run.clockMs += 100)
                 EXPECT_FALSE(run.kqw().IsConnected());
             // the first limited call starts the limit; then t = 500, 1000, ..., 2500
             EXPECT_EQ(countNamed(after(fake, offset), "search_cards"), 5);
         }},
        {"StopMarking with no card clears the frame state and calls nothing",
         [](KqwFake& fake) {
             KqwCardRun run;
             FramePointList outline;
             outline.traceTo({1, 1});
             outline.traceTo({5, 5});
             run.kqw().SetFramePath(outline, Point2(2.0f, 3.0f), false);
             run.kqw().redLightLoopActive = true;
             run.kqw().StopMarking();
             EXPECT_TRUE(run.kqw().framePath.isEmpty());
             EXPECT_FALSE(run.kqw().redLightLoopActive);
             EXPECT_TRUE(fake.calls().isEmpty());
         }},
        {"DoneMarkPortBit -1: the end of a job sets busy and ready and pulses nothing",
         [](KqwFake& fake) {
             KqwCardRun run({{"BusyPortBit", 1}, {"BusyBitHigh", true}, {"ReadyPortBit", 2},
                             {"ReadyBitHigh", true}, {"DoneMarkPortBit", -1}});
             ASSERT_TRUE(run.kqw().Connect());
             JczLayer layer(QStringLiteral("C00"));
             JczPlan plan;
             ASSERT_TRUE(startSquareJob(run, plan, layer));
             ASSERT_TRUE(run.waitIdle());
             const QList<KqwCall> calls = fake.calls();
             const qsizetype executed = indexOf(calls, {"execute_list", {1}});
             ASSERT_GE(executed, 0);
             QList<KqwCall> ports;
             for (const KqwCall& c : calls.mid(executed))
                 if (c.name == "write_io_port_mask")
                     ports << c;
             EXPECT_EQ(ports, QList<KqwCall>({{"write_io_port_mask", {0, 2}}, {"write_io_port_mask", {4, 4}}}));
         }},
        {"a done-mark port is pulsed after busy and ready",
         [](KqwFake& fake) {
             KqwCardRun run({{"DoneMarkPortBit", 5}, {"DoneMarkBitHigh", false}, {"DoneMarkDuration", 1}});
             ASSERT_TRUE(run.kqw().Connect());
             JczLayer layer(QStringLiteral("C00"));
             JczPlan plan;
             ASSERT_TRUE(startSquareJob(run, plan, layer));
             ASSERT_TRUE(run.waitIdle());
             const QList<KqwCall> calls = fake.calls();
             const qsizetype executed = indexOf(calls, {"execute_list", {1}});
             const qsizetype on = indexOf(calls, {"write_io_port_mask", {0, 32}}, executed);
             EXPECT_GT(on, executed);
             EXPECT_GT(indexOf(calls, {"write_io_port_mask", {32, 32}}, on), on);
         }},
        {"Laser_Type 1 with fibre type 3 sets MOPA; Laser_Type 7 sets fibre",
         [](KqwFake& fake) {
             KqwCardRun run({{"Laser_Type", 1}, {"Laser_FiberType", 3}});
             ASSERT_TRUE(run.kqw().Connect());
             run.kqw().setupBoard(false);
             EXPECT_EQ(fake.named("set_laser_mode").last(), (KqwCall{"set_laser_mode", {3, 0}}));
             run.reload({{"Laser_Type", 7}});
             run.kqw().setupBoard(true);
             EXPECT_EQ(fake.named("set_laser_mode").last(), (KqwCall{"set_laser_mode", {2, 1}}));
         }},
        {"an empty correction file after a successful load keeps the manual values unsent",
         [](KqwFake& fake) {
             KqwCardRun run({{"CorrectionFile", "/lens/field.cor"}});
             ASSERT_TRUE(run.kqw().Connect());
             run.kqw().setupBoard(false);
             EXPECT_EQ(fake.named("load_correction_file").size(), 1);
             run.reload({{"CorrectionFile", ""}});
             run.kqw().setupBoard(false);
             EXPECT_EQ(fake.named("load_correction_file").size(), 1);
             EXPECT_TRUE(fake.named("set_manual_correction_params").isEmpty());
         }},
        {"a correction file the card refuses sends the manual values",
         [](KqwFake& fake) {
             fake.script("correction_result", 0x230001);
             KqwCardRun run({{"CorrectionFile", "/lens/field.cor"}, {"Galvo_1_Scale", 1.5}, {"Galvo_1_is_X", true}});
             ASSERT_TRUE(run.kqw().Connect());
             run.kqw().setupBoard(false);
             ASSERT_EQ(fake.named("set_manual_correction_params").size(), 1);
             EXPECT_DOUBLE_EQ(fake.named("set_manual_correction_params")[0].args[0], 150.0);
         }},
        {"relative move to 0 resets the position and sends nothing; absolute to the position sends nothing",
         [](KqwFake& fake) {
             KqwCardRun run;
             ASSERT_TRUE(run.kqw().Connect());
             EXPECT_TRUE(run.kqw().MoveMotor(0, 10, 100, 50, 500, true));
             EXPECT_EQ(fake.named("set_axis_move").size(), 1);
             EXPECT_EQ(fake.named("set_axis_move")[0], (KqwCall{"set_axis_move", {0, 500, 0, 100, 10, 50}}));
             EXPECT_DOUBLE_EQ(run.kqw().trackedAxisPosition(0), 500.0);
             qsizetype offset = fake.calls().size();
             EXPECT_TRUE(run.kqw().MoveMotor(0, 10, 100, 50, 0, true));
             EXPECT_DOUBLE_EQ(run.kqw().trackedAxisPosition(0), 0.0);
             EXPECT_EQ(countNamed(after(fake, offset), "set_start_list"), 0);
             EXPECT_TRUE(run.kqw().MoveMotor(1, 10, 100, 50, -300, false));
             EXPECT_EQ(fake.named("set_axis_move").last(), (KqwCall{"set_axis_move", {1, 300, 1, 100, 10, 50}}));
             offset = fake.calls().size();
             EXPECT_TRUE(run.kqw().MoveMotor(1, 10, 100, 50, -300, false));
             EXPECT_EQ(countNamed(after(fake, offset), "set_start_list"), 0);
             EXPECT_FALSE(run.kqw().MoveMotor(2, 10, 100, 50, 10, true));
         }},
        {"homing an external axis while list 1 runs is refused; idle it is sent",
         [](KqwFake& fake) {
             fake.script("executing_reads", 100000);
             KqwCardRun run;
             ASSERT_TRUE(run.kqw().Connect());
             JczLayer layer(QStringLiteral("C00"));
             JczPlan plan;
             ASSERT_TRUE(startSquareJob(run, plan, layer));
             EXPECT_FALSE(run.kqw().HomeMotor(0, 10, 100, 50, 5000));
             EXPECT_TRUE(fake.named("set_axis_tozero").isEmpty());
             EXPECT_TRUE(run.kqw().Stop());
             ASSERT_TRUE(run.waitIdle());
             EXPECT_TRUE(run.kqw().HomeMotor(1, 10, 100, 50, 5000));
             EXPECT_EQ(fake.named("set_axis_tozero"),
                       QList<KqwCall>({{"set_axis_tozero", {1, 10000, 1, 100, 10, 50, 1}}}));
         }},
        {"the frame state is reset only with the card answering and no list running",
         [](KqwFake& fake) {
             fake.script("executing_reads", 100000);
             KqwCardRun run;
             FramePointList outline;
             outline.traceTo({1, 1});
             outline.traceTo({5, 5});
             run.kqw().SetFramePath(outline, Point2(2.0f, 3.0f), false);
             run.kqw().ResetFramePath();
             EXPECT_EQ(run.kqw().framePath.size(), 2) << "no card";
             ASSERT_TRUE(run.kqw().Connect());
             JczLayer layer(QStringLiteral("C00"));
             JczPlan plan;
             ASSERT_TRUE(startSquareJob(run, plan, layer));
             run.kqw().ResetFramePath();
             EXPECT_EQ(run.kqw().framePath.size(), 2) << "a list runs";
             ASSERT_TRUE(run.kqw().Stop());
             ASSERT_TRUE(run.waitIdle());
             run.kqw().ResetFramePath();
             EXPECT_TRUE(run.kqw().framePath.isEmpty());
         }},
        {"homing without a card is refused",
         [](KqwFake& fake) {
             KqwCardRun run;
             EXPECT_FALSE(run.kqw().HomeMotor(0, 10, 100, 50, 5000));
             EXPECT_TRUE(fake.calls().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KqwFake fake;
        ASSERT_TRUE(fake.loaded());
        c.check(fake);
    }
}

TEST(KqwCardHandling, JobTimesAreReportedInMinutesOrHours)
{
    EXPECT_EQ(galvoJobTimeText(61000), QStringLiteral("Job completed in 1:01"));
    EXPECT_EQ(galvoJobTimeText(3725000), QStringLiteral("Job completed in 1:02:05"));
    EXPECT_EQ(galvoJobTimeText(59600), QStringLiteral("Job completed in 1:00"));
}

TEST(KqwCardHandling, PauseResumeStopAndProgressOfARunningList)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    fake.script("executing_reads", 100000);
    KqwCardRun run;
    ASSERT_TRUE(run.kqw().Connect());
    EXPECT_FALSE(run.kqw().Pause()); // nothing runs
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    ASSERT_TRUE(startSquareJob(run, plan, layer));
    EXPECT_TRUE(run.kqw().IsBusy());
    // The fake has executed half of the list's entries while it runs.
    EXPECT_TRUE(waitUntil([&] { return std::abs(run.kqw().GetJobProgress() - 0.5f) < 0.01f; }));
    EXPECT_GE(run.kqw().GetJobElapsedTime(), 0.0f);
    EXPECT_TRUE(run.kqw().Pause());
    EXPECT_EQ(fake.named("pause_list").size(), 1);
    EXPECT_TRUE(run.kqw().IsPaused());
    EXPECT_FALSE(run.kqw().Pause()); // already paused
    EXPECT_TRUE(run.kqw().Resume());
    EXPECT_EQ(fake.named("restart_list").size(), 1);
    EXPECT_FALSE(run.kqw().IsPaused());
    EXPECT_TRUE(run.kqw().Stop());
    EXPECT_EQ(fake.named("stop_execution").size(), 1);
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.kqw().GetJobProgress(), -1.0f);
    EXPECT_FALSE(run.kqw().IsBusy());
    EXPECT_TRUE(run.messages.has(QStringLiteral("-1: Job stopped")));
    EXPECT_FALSE(run.messages.anyStartsWith(QStringLiteral("0: Job completed")));
    // With nothing believed to run, Stop still reaches the card.
    EXPECT_TRUE(run.kqw().Stop());
    EXPECT_EQ(fake.named("stop_execution").size(), 2);
    ASSERT_TRUE(run.waitIdle());
    EXPECT_EQ(run.messages.count(QStringLiteral("-1: Job stopped")), 1) << "no job was stopped the second time";
}

TEST(KqwCardHandling, FrameAndRedLightLoop)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    KqwCardRun run({{"RedLightPortBit", 4}, {"RedLightBitHigh", true}, {"RedDotOffsetX", 0.5}, {"RedDotOffsetY", 0.0},
                    {"FrameSpeed", 900.0}});
    ASSERT_TRUE(run.kqw().Connect());

    const qsizetype before = fake.calls().size();
    ASSERT_TRUE(run.kqw().ShowTightFrame({{10, 10}, {30, 10}, {30, 20}}, JobSettings(), 0, 0, false, false));
    const QList<KqwCall> frame = fake.calls().mid(before);
    // List 1 is opened again only after a status read found the card done with it.
    int reopened = 0;
    for (qsizetype i = 1; i < frame.size(); ++i)
        if (frame[i] == KqwCall{"set_start_list", {1}} && frame.mid(0, i).contains(KqwCall{"execute_list", {1}})) {
            EXPECT_EQ(frame[i - 1].name, QStringLiteral("read_status")) << i;
            ++reopened;
        }
    EXPECT_GE(reopened, 1);
    EXPECT_TRUE(frame.contains(KqwCall{"write_io_port_mask_list", {16, 16}}));
    EXPECT_TRUE(frame.contains(KqwCall{"write_io_port_mask_list", {0, 16}}));
    EXPECT_TRUE(frame.contains(KqwCall{"jump_abs", {-40, -40}}));
    EXPECT_TRUE(frame.contains(KqwCall{"mark_abs", {-20, -30}}));
    EXPECT_EQ(frame.last(), (KqwCall{"set_laser_control", {0}}));

    FramePointList outline;
    outline.traceTo({10, 10});
    outline.jumpTo({20, 20});
    outline.traceTo({30, 10});
    run.kqw().SetFramePath(outline, Point2(2.0f, 3.0f), false);
    const qsizetype loop = fake.calls().size();
    run.kqw().StartRedLightLoop();
    EXPECT_TRUE(run.kqw().redLightLoopActive);
    const QList<KqwCall> calls = fake.calls().mid(loop);
    // frame shift (0.5 - 50 + 2, 0 - 50 + 3) = (-47.5, -47)
    EXPECT_TRUE(calls.contains(KqwCall{"mark_abs", {10 - 47.5, 10 - 47}}));
    EXPECT_TRUE(calls.contains(KqwCall{"jump_abs", {-47.5 + 20, -47 + 20}}));
    EXPECT_TRUE(calls.contains(KqwCall{"start_loop", {}}));
    EXPECT_TRUE(calls.contains(KqwCall{"set_mark_speed", {900}}));
    EXPECT_EQ(fake.names().mid(loop).lastIndexOf("execute_list"), calls.size() - 1);
    const qsizetype again = fake.calls().size();
    run.kqw().StartRedLightLoop(); // already looping: no new list
    EXPECT_TRUE(fake.named("start_loop").size() == 1 && fake.names().mid(again).indexOf("set_start_list") < 0);

    // A new outline stops the loop first; the red light then follows "RedLightAlways" (off).
    FramePointList single;
    single.traceTo({1, 1});
    run.kqw().SetFramePath(single, Point2(0.0f, 0.0f), false);
    EXPECT_FALSE(run.kqw().redLightLoopActive);
    const QList<KqwCall> stop = fake.calls().mid(again);
    EXPECT_TRUE(stop.contains(KqwCall{"stop_execution", {}}));
    EXPECT_TRUE(stop.contains(KqwCall{"write_io_port_mask", {0, 16}}));
    EXPECT_EQ(run.kqw().framePath.size(), 1);
}

TEST(KqwCardHandling, LinkLostCodesAndAListThatLosesItsCard)
{
    for (const int32_t code : {1, 0x200001, 0x220003, 0x220004, 0x230004})
        EXPECT_TRUE(Protocol_KQWFiber::isLinkLost(code)) << code;
    for (const int32_t code : {0, 0x240000, 0x230000, 0x220000, 0x210001})
        EXPECT_FALSE(Protocol_KQWFiber::isLinkLost(code)) << code;

    // A list whose card stops answering is watched on, not ended: its end is
    // not known, so no output changes, nothing is announced and the driver
    // stays busy; the card answering again with the list running takes the
    // watch up again, and the end it then reports is the job's end.
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    fake.script("executing_reads", 100000);
    EventRecorder events;
    KqwCardRun run({{"BusyPortBit", 1}, {"ReadyPortBit", 2}});
    ASSERT_TRUE(run.kqw().Connect());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    ASSERT_TRUE(startSquareJob(run, plan, layer));
    ASSERT_TRUE(waitUntil([&] { return run.kqw().GetJobProgress() > 0.0f; }));
    const qsizetype lost = fake.calls().size();
    fake.script("status_error", 0x200001);
    fake.script("status_error_calls", -1);
    const QString unknown = QStringLiteral("-1: Job state unknown: the machine may still be running. Check it.");
    ASSERT_TRUE(waitUntil([&] { return run.messages.has(unknown); }));
    ASSERT_TRUE(waitUntil([&] { return countNamed(after(fake, lost), "read_status") >= 5; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(run.kqw().workerThread()->state.load(), Protocol_KQWFiber_Thread::State::Unknown);
    EXPECT_TRUE(run.kqw().IsBusy());
    EXPECT_EQ(run.messages.count(unknown), 1) << "said once";
    EXPECT_GE(fake.named("write_io_port_mask").size(), 2); // the job's own start outputs
    const QList<KqwCall> afterLoss = fake.calls().mid(lost);
    EXPECT_EQ(countNamed(afterLoss, "write_io_port_mask"), 0);
    EXPECT_EQ(countNamed(afterLoss, "set_laser_control"), 0);
    EXPECT_FALSE(events.codes().contains(1025));
    EXPECT_FALSE(run.messages.anyStartsWith(QStringLiteral("0: Job completed")));

    fake.script("status_error_calls", 0);
    fake.script("executing", 3);
    ASSERT_TRUE(run.waitIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(run.messages.anyStartsWith(QStringLiteral("0: Job completed")));
    EXPECT_TRUE(events.codes().contains(1025));
}

// A network card back idle after a Stop it could not take while it was away: the library's
// assignment binds it before the driver acquires it again, and here the acquisition fails once, so
// the worker reads the card the driver does not have yet. The job's end waits for the card to be
// announced: the status line, which shows the last message, ends on "Job stopped".
TEST(KqwCardHandling, ACardBackAfterAMissedStopIsAnnouncedBeforeTheJobsEnd)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    KqwCardRun run;
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    ASSERT_NO_FATAL_FAILURE(markOnTheNetwork(fake, run, plan, layer));
    const QString unknown = QStringLiteral("-1: Job state unknown: the machine may still be running. Check it.");
    const QString found = QStringLiteral("0: Found KQW Device"), stopped = QStringLiteral("-1: Job stopped");
    fake.script("unplugged", 1);
    ASSERT_TRUE(waitUntil([&] { return run.messages.has(unknown); }));
    EXPECT_TRUE(run.kqw().Stop());
    EXPECT_FALSE(run.kqw().IsReady());
    const int foundBefore = run.messages.count(found);

    fake.script("executing", 0);
    fake.script("unplugged", 0);
    fake.script("acquire_result", 0x220000);
    run.clockMs += 1000;  // the window's next poll searches again
    EXPECT_FALSE(run.kqw().IsReady());
    ASSERT_FALSE(fake.named("eth_assign_card").isEmpty());
    const qsizetype reads = fake.named("get_status").size();
    waitUntil([&] { return run.messages.has(stopped) || fake.named("get_status").size() >= reads + 5; });
    EXPECT_FALSE(run.messages.has(stopped)) << "the job's end said before the card was announced";

    fake.script("acquire_result", 0);
    ASSERT_TRUE(waitUntil([&] {
        run.clockMs += 1000;
        run.kqw().IsReady();
        return run.messages.has(stopped) && !run.kqw().IsBusy();
    })) << run.messages.all().join(QLatin1Char('\n')).toStdString();
    const QStringList said = run.messages.all();
    EXPECT_EQ(run.messages.count(found), foundBefore + 1);
    EXPECT_LT(said.lastIndexOf(found), said.lastIndexOf(stopped)) << said.join(QLatin1Char('\n')).toStdString();
}

// A network card whose replies are lost while its list runs, polled by the window meanwhile: Stop's
// abort reaches it with the press and again while it stays silent (a card that lost only its
// replies marks on until one reaches it), it is not searched for meanwhile, and once it answers
// again idle the job has stopped.
TEST(KqwCardHandling, StopReachesANetworkCardWhoseRepliesAreLost)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    KqwCardRun run;
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    ASSERT_NO_FATAL_FAILURE(markOnTheNetwork(fake, run, plan, layer));
    const auto windowPoll = [&] {
        run.clockMs += 250;
        run.kqw().IsReady();
        run.kqw().IsBusy();
        run.kqw().CanSend();
    };
    fake.script("silent", 1);
    ASSERT_TRUE(waitUntil([&] {
        windowPoll();
        return run.messages.has(QStringLiteral("-1: Job state unknown: the machine may still be running. Check it."));
    }));
    for (int poll = 0; poll < 4; ++poll)
        windowPoll();
    const qsizetype searches = fake.named("eth_search_cards").size();

    const qint64 pressed = fake.nowMs();
    EXPECT_TRUE(run.kqw().Stop());
    EXPECT_GE(fake.firstStopFrom(pressed), 0) << "the abort went out with the press";
    for (int retry = 0; retry < 2; ++retry) {
        const qint64 since = fake.nowMs() + 1;
        EXPECT_TRUE(waitUntil([&] {
            windowPoll();
            return fake.firstStopFrom(since) >= 0;
        })) << "the abort is sent again while the card is silent";
    }
    EXPECT_EQ(fake.named("eth_search_cards").size(), searches) << "a card that may still mark is kept";

    fake.script("silent", 0);
    EXPECT_TRUE(waitUntil([&] {
        windowPoll();
        return run.messages.has(QStringLiteral("-1: Job stopped")) && !run.kqw().IsBusy();
    })) << run.messages.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(fake.executing());
}

// A card on USB whose replies time out is released and found again at every
// window poll (IsReady and IsBusy on the window's thread). The window's thread
// never waits on the card: the library's settling after a release delays the
// next search instead of a sleep. "Found KQW Device" is said when the card
// that answered is found again, not at every finding of a card that has not
// answered since.
TEST(KqwCardHandling, AUsbCardWhoseRepliesTimeOutHoldsNoWindowPollAndIsFoundOnce)
{
    KqwFake fake;
    ASSERT_TRUE(fake.loaded());
    KqwCardRun run;
    const Qt::HANDLE window = QThread::currentThreadId();
    std::atomic<int> windowSleeps{0};
    run.kqw().setWorkerSleep(GalvoWorkerSleep([&](qint64 us) {
        if (QThread::currentThreadId() == window)
            ++windowSleeps;
        QThread::usleep(static_cast<unsigned long>(us));
    }));
    ASSERT_TRUE(run.kqw().Connect());
    const QString found = QStringLiteral("0: Found KQW Device");
    ASSERT_EQ(run.messages.count(found), 1);
    windowSleeps = 0;
    const qsizetype acquired = fake.named("acquire_card").size();
    fake.script("status_error", 0x200001); // the library's reply time-out
    fake.script("status_error_calls", -1);
    for (int poll = 0; poll < 12; ++poll) { // 3 s of the window's polls
        run.clockMs += 250;
        run.kqw().IsReady();
        run.kqw().IsBusy();
    }
    EXPECT_GE(fake.named("acquire_card").size(), acquired + 2) << "the card was not found again";
    EXPECT_EQ(windowSleeps.load(), 0) << "the window's polls waited on the card";
    EXPECT_EQ(run.messages.count(found), 2) << run.messages.all().join(QLatin1Char('\n')).toStdString();

    // Answering again, and then lost and found, it is announced again.
    fake.script("status_error_calls", 0);
    ASSERT_TRUE(waitUntil([&] {
        run.clockMs += 250;
        return run.kqw().IsReady();
    }));
    fake.script("status_error_calls", 1);
    EXPECT_FALSE(run.kqw().IsReady());
    ASSERT_TRUE(waitUntil([&] {
        run.clockMs += 250;
        return run.kqw().IsReady();
    }));
    EXPECT_EQ(run.messages.count(found), 3);
}
