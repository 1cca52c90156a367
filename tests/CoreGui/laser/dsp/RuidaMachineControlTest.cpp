#include "CoreGui/laser/dsp/RuidaFixture.h"

#include "job/JobSettings.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/DriverUtilities.h"
#include "machinehead/ToolState.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray packed(std::initializer_list<qint32> values)
{
    QByteArray out;
    for (const qint32 v : values)
        appendPacked32(out, v);
    return out;
}

RuidaTiming quickFrames()
{
    RuidaTiming quick;
    quick.frameFirstPollMs = 20;
    quick.framePollMs = 10;
    return quick;
}

// A connected driver on the fake, with its own machine head.
struct Machine : ConnectedRuida {
    explicit Machine(qint32 hardwareId = 0x65000000) : ConnectedRuida(hardwareId, quickFrames())
    {
        driver.setToolState(&head);
    }

    // The motion commands sent (D9, D8, C9 02 and the powers), in order.
    QList<QByteArray> motion() const
    {
        QList<QByteArray> out;
        for (const QByteArray& c : sentOf({0xD9, 0xD8, 0xC9, 0xC6})) {
            if (quint8(c[0]) != 0xC9 || c.startsWith(hex("C902")))
                out << c;
        }
        return out;
    }

    ToolState head;
};

JobSettings absoluteFrame()
{
    JobSettings job;
    job.originMode = JobSettings::AbsoluteCoords;
    return job;
}

} // namespace

TEST(RuidaMachineControl, HomeWithoutASpeedSendsNothing)
{
    Machine m;
    EXPECT_FALSE(m.driver.Home(0.0f));
    EXPECT_TRUE(m.fake.commands().isEmpty());
    ASSERT_TRUE(m.driver.Home(100.0f));
    EXPECT_EQ(m.motion(), (QList<QByteArray>{hex("C902") + packed({100000}), hex("C6010000"), hex("C6210000"),
                                              hex("D91000") + packed({0, 0})}));
}

TEST(RuidaMachineControl, TheRdc5121JogsOneAxisAtATimeAndTheHeadFollows)
{
    Machine m(0x70000000);
    ASSERT_FALSE(m.driver.combinesXYMoves());
    ASSERT_TRUE(m.driver.JogXY(5.0f, 0.0f, 50.0f, 0.0f, OriginRelative));
    const QList<QByteArray> sent = m.motion();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[3], hex("D90002") + packed({5000}));
    EXPECT_EQ(sent[4], hex("D90102") + packed({0}));
    EXPECT_EQ(m.fake.registerValue(FakeRuidaController::kPositionX), 5000);
    EXPECT_FLOAT_EQ(m.head.position(OriginMachine).value(ToolPosition::X), 5.0f);
    // A combined controller moves both axes with one command, absolute.
    Machine combined;
    ASSERT_TRUE(combined.driver.JogXY(12.0f, 7.5f, 50.0f, 0.0f, OriginMachine));
    EXPECT_EQ(combined.motion().last(), hex("D91000") + packed({12000, 7500}));
    EXPECT_EQ(combined.fake.registerValue(FakeRuidaController::kPositionY), 7500);
}

TEST(RuidaMachineControl, TheKt332nRemapMovesZOnTheUAxisAndRecordsA)
{
    Machine m(0x77100000);
    ASSERT_EQ(m.driver.modelNumber(), int(RuidaModel::KT332N));
    ASSERT_TRUE(m.driver.JogZ(3.0f, 10.0f, 0.0f, OriginMachine));
    EXPECT_EQ(m.motion().last(), hex("D90300") + packed({3000}));
    EXPECT_FLOAT_EQ(m.head.position(OriginMachine).value(ToolPosition::A), 3.0f);
    EXPECT_FLOAT_EQ(m.head.position(OriginMachine).value(ToolPosition::Z), 0.0f);
    m.record.Settings.insert(QStringLiteral("KT332NZ_Remap"), false);
    m.driver.LoadDeviceSettings();
    ASSERT_TRUE(m.driver.JogZ(2.0f, 10.0f, 0.0f, OriginMachine));
    EXPECT_EQ(m.motion().last(), hex("D90200") + packed({2000}));
    EXPECT_FLOAT_EQ(m.head.position(OriginMachine).value(ToolPosition::Z), 2.0f);
}

TEST(RuidaMachineControl, ReleasingAMirroredJogStopsTheMotionItStarted)
{
    Machine m;
    m.record.MirrorX = true;
    ASSERT_TRUE(m.driver.StartContinuousJog('X', 1.0f, 20.0f));
    EXPECT_EQ(m.motion().last(), hex("D820"));
    ASSERT_TRUE(m.driver.StopContinuousJog());
    EXPECT_EQ(m.motion().last(), hex("D830"));
    // A release without a press has nothing to stop.
    m.fake.clearRecord();
    EXPECT_FALSE(m.driver.StopContinuousJog());
    EXPECT_TRUE(m.motion().isEmpty());
    // Y and Z unmirrored.
    ASSERT_TRUE(m.driver.StartContinuousJog('Y', -1.0f, 20.0f));
    EXPECT_EQ(m.motion().last(), hex("D823"));
    ASSERT_TRUE(m.driver.StopContinuousJog());
    EXPECT_EQ(m.motion().last(), hex("D833"));
    EXPECT_FALSE(m.driver.StartContinuousJog('Q', 1.0f, 20.0f));
}

// Pause and resume act only in the state they change. Stop goes out in every
// state: a status read lost on the way must never keep the abort back, and
// an idle controller takes it without harm.
TEST(RuidaMachineControl, PauseAndResumeGoOutOnlyInTheStateTheyChangeStopInEvery)
{
    Machine m;
    EXPECT_FALSE(m.driver.Pause());
    EXPECT_FALSE(m.driver.Resume());
    EXPECT_TRUE(m.motion().isEmpty());
    EXPECT_TRUE(m.driver.Stop());
    // A few copies (datagrams get lost), in one round: the controller reads idle after it.
    const QList<QByteArray> stops = m.motion();
    EXPECT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.count(hex("D801")), stops.size());
    EXPECT_LE(stops.size(), 3);
    m.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning);
    EXPECT_TRUE(m.driver.Pause());
    EXPECT_EQ(m.motion().last(), hex("D802"));
    EXPECT_FALSE(m.driver.JogXY(1.0f, 1.0f, 10.0f, 0.0f, OriginRelative)); // no motion while a job runs
    m.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning | FakeRuidaController::kPaused);
    EXPECT_TRUE(m.driver.IsPaused());
    EXPECT_TRUE(m.driver.Resume());
    EXPECT_EQ(m.motion().last(), hex("D803"));
    EXPECT_TRUE(m.driver.Stop());
    EXPECT_EQ(m.motion().last(), hex("D801"));
    EXPECT_FALSE(m.motion().contains(hex("D90002") + packed({1000})));
}

TEST(RuidaMachineControl, PositionsAreReadIntoTheMachineHead)
{
    Machine m(0x77100000);
    m.fake.setRegister(FakeRuidaController::kPositionX, 12500);
    m.fake.setRegister(FakeRuidaController::kPositionY, -300);
    m.fake.setRegister(FakeRuidaController::kPositionZ, 1000);
    m.fake.setRegister(FakeRuidaController::kPositionU, 4000);
    float x = 0, y = 0, z = 0, a = 0;
    ASSERT_TRUE(m.driver.GetPosition(&x, &y, &z, &a));
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -0.3f);
    EXPECT_FLOAT_EQ(z, 4.0f); // the KT332N's Z is on U
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(m.head.position(OriginMachine).value(ToolPosition::X), 12.5f);
    m.fake.setRegister(0x0424, 7000);
    m.fake.setRegister(0x0434, 8000);
    float origin[2] = {};
    ASSERT_TRUE(m.driver.GetUserOrigin(origin));
    EXPECT_FLOAT_EQ(origin[0], 7.0f);
    EXPECT_FLOAT_EQ(origin[1], 8.0f);
    EXPECT_FALSE(m.driver.SetUserOrigin(0));
}

TEST(RuidaMachineControl, AFrameStartsAtTheCornerNearestTheHeadAndReturnsToIt)
{
    Machine m;
    m.fake.setRegister(FakeRuidaController::kPositionX, 50000);
    m.fake.setRegister(FakeRuidaController::kPositionY, 50000);
    const QList<Point2> corners{{0, 0}, {100, 0}, {60, 60}, {0, 100}};
    ASSERT_TRUE(m.driver.ShowTightFrame(corners, absoluteFrame(), 40.0f, 100.0f, false, false));
    const QList<QByteArray> expected{
        hex("C902") + packed({0}),        hex("C6017F7F"), hex("C6027F7F"), hex("C6217F7F"), hex("C6227F7F"),
        hex("D91000") + packed({60000, 60000}), hex("C902") + packed({40000}),
        hex("D91000") + packed({0, 100000}),    hex("D91000") + packed({0, 0}),
        hex("D91000") + packed({100000, 0}),    hex("D91000") + packed({60000, 60000}),
        hex("C902") + packed({0}),              hex("D91000") + packed({50000, 50000}),
    };
    EXPECT_EQ(m.motion(), expected);
}

TEST(RuidaMachineControl, AFramePastTheBedAsksFirstOnlyWithTheBoundsCheck)
{
    int asked = 0;
    bool answer = false;
    setDriverMessageHandler([&](Protocol*, const QString& title, const QString&, bool askYesNo, bool defaultYes) {
        ++asked;
        EXPECT_EQ(title, QStringLiteral("Out of bounds"));
        EXPECT_TRUE(askYesNo);
        EXPECT_FALSE(defaultYes);
        return answer;
    });
    const QList<Point2> outside{{-0.1f, 10}, {20, 10}, {20, 20}};
    {
        Machine m;
        EXPECT_TRUE(m.driver.ShowTightFrame(outside, absoluteFrame(), 40.0f, 0.0f, false, false));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(m.motion().isEmpty()); // declined: nothing moved
        answer = true;
        EXPECT_TRUE(m.driver.ShowTightFrame(outside, absoluteFrame(), 40.0f, 0.0f, false, false));
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(m.motion().isEmpty());
    }
    {
        Machine m;
        m.record.Settings.insert(QStringLiteral("FrameBoundsCheck"), false);
        m.driver.LoadDeviceSettings();
        EXPECT_TRUE(m.driver.ShowTightFrame(outside, absoluteFrame(), 40.0f, 0.0f, false, false));
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(m.motion().isEmpty());
    }
    setDriverMessageHandler({});
}

TEST(RuidaMachineControl, AFrameWithWaitReturnsOnceTheControllerStopsFraming)
{
    Machine m;
    const QList<Point2> square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    m.fake.scriptStatus(FakeRuidaController::kFraming, 400);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m.driver.ShowTightFrame(square, absoluteFrame(), 40.0f, 0.0f, false, true));
    EXPECT_GE(clock.elapsed(), 350);
    // A frame that never ends is given up after the limit.
    RuidaTiming shortLimit;
    shortLimit.frameFirstPollMs = 10;
    shortLimit.framePollMs = 10;
    shortLimit.frameEndMs = 200;
    m.driver.setTiming(shortLimit);
    m.fake.scriptStatus(FakeRuidaController::kFraming, 60000);
    clock.restart();
    // The status says framing, which the pre-frame check does not refuse.
    ASSERT_TRUE(m.driver.ShowTightFrame(square, absoluteFrame(), 40.0f, 0.0f, false, true));
    EXPECT_LT(clock.elapsed(), 5000);
}
