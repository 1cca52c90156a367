#include "CoreGui/laser/dsp/XorDspFixture.h"

#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/dsp/DspValueEncoding.h"
#include "machinehead/ToolPosition.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Personality = FakeXorDspController::Personality;
using TopwisdomRun = XorDspOverUdp<Protocol_Topwisdom>;
using TrocenRun = XorDspOverUdp<Protocol_Trocen>;

QByteArray withPacked(const char* opcode, std::initializer_list<qint32> values, bool isSigned)
{
    QByteArray bytes = plainBytes(opcode);
    for (const qint32 v : values) {
        if (isSigned)
            appendPacked32Signed(bytes, v);
        else
            appendPacked32(bytes, v);
    }
    return bytes;
}

// The commands the fake took that start with `prefix`.
QList<QByteArray> commandsStarting(const FakeXorDspController& fake, const QByteArray& prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& command : fake.commands()) {
        if (command.startsWith(prefix))
            found << command;
    }
    return found;
}

const QList<Point2> kSquare{{10, 10}, {20, 10}, {20, 20}, {10, 20}};

JobSettings absoluteJob()
{
    JobSettings job;
    job.originMode = JobSettings::AbsoluteCoords;
    return job;
}

} // namespace

TEST(XorDspMachineControl, TopwisdomRelativeJogAddsTheDistancesToThePositionItReads)
{
    TopwisdomRun run(Personality::Topwisdom);
    run.fake.setRegister(FakeXorDspController::kHeadX, 100000);
    run.fake.setRegister(FakeXorDspController::kHeadY, 50000);
    ASSERT_TRUE(run.driver.JogXY(10.0f, -5.0f, 100.0f, 0.0f, OriginRelative));
    EXPECT_EQ(commandsStarting(run.fake, plainBytes("85")),
              QList<QByteArray>{withPacked("85", {110000, 45000}, true)});
    EXPECT_EQ(commandsStarting(run.fake, plainBytes("c502")), QList<QByteArray>{withPacked("c502", {100000}, true)});
    EXPECT_EQ(run.fake.registerValue(FakeXorDspController::kHeadX), 110000);
    EXPECT_TRUE(run.driver.JogZ(5.0f, 10.0f, 0.0f, OriginRelative));
    EXPECT_EQ(run.fake.commands().size(), 2 + 1 + 5) << "Z sends nothing";
}

TEST(XorDspMachineControl, ContinuousJogWordsFollowTheDirectionMirrorAndAxis)
{
    struct Case {
        Personality personality;
        bool mirrorX;
        char axis;
        float distance;
        const char* word;
    };
    const Case cases[] = {
        {Personality::Topwisdom, true, 'X', 5.0f, "d14000"},  {Personality::Topwisdom, false, 'X', 5.0f, "d14100"},
        {Personality::Topwisdom, false, 'X', 0.0f, "d14100"}, {Personality::Topwisdom, false, 'Y', 5.0f, "d14200"},
        {Personality::Topwisdom, false, 'A', -1.0f, "d14600"}, {Personality::Trocen, false, 'X', 0.0f, "d846"},
        {Personality::Trocen, false, 'Z', 0.0f, "d851"},      {Personality::Trocen, false, 'Z', 2.0f, "d850"},
        {Personality::Trocen, false, 'Y', 2.0f, "d849"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::unique_ptr<TopwisdomRun> topwisdom;
        std::unique_ptr<TrocenRun> trocen;
        Protocol* driver = nullptr;
        FakeXorDspController* fake = nullptr;
        if (c.personality == Personality::Topwisdom) {
            topwisdom = std::make_unique<TopwisdomRun>(c.personality);
            topwisdom->device.MirrorX = c.mirrorX;
            driver = &topwisdom->driver, fake = &topwisdom->fake;
        } else {
            trocen = std::make_unique<TrocenRun>(c.personality);
            driver = &trocen->driver, fake = &trocen->fake;
        }
        ASSERT_TRUE(driver->StartContinuousJog(c.axis, c.distance, 50.0f));
        EXPECT_EQ(fake->commands().last().toHex(), c.word);
        ASSERT_TRUE(driver->StopContinuousJog());
        const char* stop = c.personality == Personality::Trocen ? "d854" : c.axis == 'X' ? "d160" : c.axis == 'Y' ? "d161" : "d163";
        EXPECT_EQ(fake->commands().last().toHex(), stop);
    }
    Protocol_Trocen trocen;
    EXPECT_FALSE(trocen.SupportsContinuousJog());
    EXPECT_FALSE(trocen.StartContinuousJog('A', 1.0f, 10.0f)) << "no link, and no A axis either";
}

TEST(XorDspMachineControl, HomePauseResumeAndStopSendTheirCommands)
{
    TrocenRun trocen(Personality::Trocen);
    EXPECT_FALSE(trocen.driver.Home(0.0f));
    EXPECT_TRUE(trocen.fake.packets().isEmpty()) << "speed 0 sends nothing";
    trocen.fake.setRegister(FakeXorDspController::kHeadX, 5000);
    ASSERT_TRUE(trocen.driver.Home(20.0f));
    EXPECT_EQ(trocen.fake.commands().last().toHex(), "d85e");
    EXPECT_EQ(trocen.fake.registerValue(FakeXorDspController::kHeadX), 0);
    ASSERT_TRUE(trocen.driver.Pause());
    ASSERT_TRUE(trocen.driver.Resume());
    // Stop goes as a few copies (datagrams get lost) and nothing else.
    const auto onlyStops = [](const QList<QByteArray>& sent, const QByteArray& stop) {
        return !sent.isEmpty() && sent.count(stop) == sent.size();
    };
    ASSERT_TRUE(trocen.driver.Stop());
    const QList<QByteArray> trocenSent = commandsStarting(trocen.fake, plainBytes("d8"));
    EXPECT_EQ(trocenSent.mid(0, 3), (QList<QByteArray>{plainBytes("d85e"), plainBytes("d844"), plainBytes("d844")}));
    EXPECT_TRUE(onlyStops(trocenSent.mid(3), plainBytes("d845")));

    TopwisdomRun topwisdom(Personality::Topwisdom);
    ASSERT_TRUE(topwisdom.driver.Pause());
    ASSERT_TRUE(topwisdom.driver.Resume());
    ASSERT_TRUE(topwisdom.driver.Stop());
    const QList<QByteArray> topwisdomSent = topwisdom.fake.commands();
    EXPECT_EQ(topwisdomSent.mid(0, 2), (QList<QByteArray>{plainBytes("ce"), plainBytes("ce")}));
    EXPECT_TRUE(onlyStops(topwisdomSent.mid(2), plainBytes("d101")));
    topwisdom.fake.setRegister(FakeXorDspController::kHeadX, 7000);
    ASSERT_TRUE(topwisdom.driver.Home(30.0f));
    EXPECT_EQ(topwisdom.fake.commands().last(), withPacked("85", {0, 0}, true)) << "a move to 0, 0";
}

TEST(XorDspMachineControl, ClearingTheUserOriginMovesHomeAndSetsItThere)
{
    TrocenRun run(Personality::Trocen);
    run.fake.setRegister(FakeXorDspController::kHeadX, 12000);
    run.fake.setRegister(FakeXorDspController::kUserOriginX, 12000);
    ASSERT_TRUE(run.driver.ClearUserOrigin());
    EXPECT_EQ(run.fake.registerValue(FakeXorDspController::kUserOriginX), 0);
    float origin[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(run.driver.GetUserOrigin(origin));
    EXPECT_FLOAT_EQ(origin[0], 0.0f);
}

TEST(XorDspMachineControl, TheFrameStartsAtTheNearestCornerAndReturnsToTheStart)
{
    // Corners 2, 3, 4, 1, 2, then back to the head at (21, 9).
    const auto expectedMoves = [](const char* opcode, bool isSigned) {
        QList<QByteArray> expected;
        for (const auto& [x, y] : {std::pair{20000, 10000}, {20000, 20000}, {10000, 20000}, {10000, 10000},
                                   {20000, 10000}, {21000, 9000}})
            expected << withPacked(opcode, {x, y}, isSigned);
        return expected;
    };
    const auto placeHead = [](FakeXorDspController& fake) {
        fake.setRegister(FakeXorDspController::kHeadX, 21000);
        fake.setRegister(FakeXorDspController::kHeadY, 9000);
    };
    TopwisdomRun topwisdom(Personality::Topwisdom);
    placeHead(topwisdom.fake);
    ASSERT_TRUE(topwisdom.driver.ShowTightFrame(kSquare, absoluteJob(), 50.0f, 0.0f, false, false));
    EXPECT_EQ(commandsStarting(topwisdom.fake, plainBytes("85")), expectedMoves("85", true));
    EXPECT_EQ(commandsStarting(topwisdom.fake, plainBytes("c502")).size(), 1) << "the speed once";

    TrocenRun trocen(Personality::Trocen);
    placeHead(trocen.fake);
    ASSERT_TRUE(trocen.driver.ShowTightFrame(kSquare, absoluteJob(), 50.0f, 0.0f, false, false));
    EXPECT_EQ(commandsStarting(trocen.fake, plainBytes("d872")), expectedMoves("d872", false));
}

// The origin-mode field of 0x0579 (bits 1 and 2 of its last group): 0 the
// soft origin (absolute, unshifted), 2 the current position.
TEST(XorDspMachineControl, ATrocenFrameInTheControllersModeAsksTheController)
{
    JobSettings job;
    job.originMode = JobSettings::ControllerSetting;
    job.originX = 5.0f;
    job.originY = 5.0f;
    struct Case {
        qint32 originRegister;
        qint32 firstCorner; // µm, x and y: the corner nearest the head at (30, 30)
    };
    // Unshifted, (20, 20) is nearest; moved by the head's 25 mm from the job
    // origin, (35, 35).
    for (const Case& c : {Case{0x00, 20000}, Case{0x04, 35000}}) {
        TrocenRun run(Personality::Trocen);
        run.fake.setRegister(FakeXorDspController::kOriginMode, c.originRegister);
        run.fake.setRegister(FakeXorDspController::kHeadX, 30000);
        run.fake.setRegister(FakeXorDspController::kHeadY, 30000);
        ASSERT_TRUE(run.driver.ShowTightFrame(kSquare, job, 50.0f, 0.0f, false, false));
        const QList<QByteArray> moves = commandsStarting(run.fake, plainBytes("d872"));
        ASSERT_EQ(moves.size(), 6);
        EXPECT_EQ(moves[0], withPacked("d872", {c.firstCorner, c.firstCorner}, false)) << c.originRegister;
    }
}

TEST(XorDspMachineControl, ABusyTrocenHoldsEachCornerOnlyUpToTheLimit)
{
    TrocenRun run(Personality::Trocen);
    run.driver.setFrameCornerWaitMs(500);
    run.fake.setRegister(FakeXorDspController::kJobStatus, 1); // never idle
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.driver.ShowTightFrame(kSquare, absoluteJob(), 50.0f, 0.0f, false, false));
    EXPECT_GE(clock.elapsed(), 5 * 500);
    // A poll 200 ms after each of the five corners and every 200 ms after it until the limit: three
    // at the most (at 200, 400 and 600 ms), fewer when a loaded machine answers late.
    const qsizetype polls = commandsStarting(run.fake, plainBytes("d7000400")).size();
    EXPECT_GE(polls, 5) << "each corner asks at least once";
    EXPECT_LE(polls, 5 * 3) << "no corner asks more often than every 200 ms";
    EXPECT_EQ(commandsStarting(run.fake, plainBytes("d872")).size(), 6);
}

TEST(XorDspMachineControl, PositionsArePublishedOnlyWhenTheQueryAnswered)
{
    TopwisdomRun topwisdom(Personality::Topwisdom);
    topwisdom.fake.setRegister(FakeXorDspController::kHeadX, 1500);
    topwisdom.fake.setRegister(FakeXorDspController::kHeadZ, -2500);
    topwisdom.fake.setRegister(FakeXorDspController::kHeadU, 90000);
    float x = 0, y = 0, z = 0, a = 0;
    ASSERT_TRUE(topwisdom.driver.GetPosition(&x, &y, &z, &a));
    const ToolPosition published = topwisdom.head.position(OriginMachine);
    EXPECT_FLOAT_EQ(published.value(ToolPosition::X), 1.5f);
    EXPECT_FLOAT_EQ(published.value(ToolPosition::Z), -2.5f);
    EXPECT_FLOAT_EQ(published.value(ToolPosition::A), 90.0f);

    TrocenRun trocen(Personality::Trocen);
    trocen.head.updateFromStatus(ToolPosition(1.0f, 2.0f), nullptr);
    trocen.fake.setSilent(true);
    EXPECT_FALSE(trocen.driver.GetPositionXY(&x, &y));
    EXPECT_FLOAT_EQ(trocen.head.position(OriginMachine).value(ToolPosition::Y), 2.0f) << "the head keeps its position";
    trocen.fake.setSilent(false);
    trocen.fake.setRegister(FakeXorDspController::kHeadY, 4000);
    ASSERT_TRUE(trocen.driver.GetPositionXY(&x, &y));
    EXPECT_FLOAT_EQ(trocen.head.position(OriginMachine).value(ToolPosition::Y), 4.0f);
}
