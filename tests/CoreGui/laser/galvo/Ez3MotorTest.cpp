#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "laser/framework/BoardMotorLabel.h"

#include <functional>

#include <gtest/gtest.h>

namespace ez3motortest {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

constexpr quint16 kAxisMoveTo = 0x1B2, kAxisHome = 0x1B4, kAxisReset = 0x1B6, kAxisSetSpeeds = 0x1BA;

// The Z motor on output `output` from the Z keys: 400 steps per mm.
QJsonObject zKeys(int output, int minSpeed, int maxSpeed, QJsonObject extra = {})
{
    QJsonObject keys{{"ZMotorIndex", output}, {"ZStepsPerUnit", 400.0},  {"ZStepsUnits", 1.0},
                     {"ZminSpeed", minSpeed}, {"ZmaxSpeed", maxSpeed},   {"ZHomingSpeed", 5000},
                     {"ZAccelTime", 250},     {"ZHomingTimeout", 30}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return keys;
}

QList<GalvoBoardRecord> sent(const Ez3BoardRun& run, quint16 op)
{
    QList<GalvoBoardRecord> out;
    for (const GalvoBoardRecord& r : run.board->commands())
        if (r.op == op)
            out << r;
    return out;
}

AssertionResult requestIs(Ez3BoardRun& run, int axis, int start, int top, int accel, int timeout)
{
    const Ez3AxisRequest& r = run.worker().axisRequest;
    const QList<int> got{r.axis.load(), r.startSpeed.load(), r.maxSpeed.load(), r.accelTimeMs.load(),
                         r.timeoutMs.load()};
    const QList<int> wanted{axis, start, top, accel, timeout};
    if (got == wanted)
        return AssertionSuccess();
    auto text = [](const QList<int>& v) {
        QStringList s;
        for (int x : v)
            s << QString::number(x);
        return s.join(", ").toStdString();
    };
    return AssertionFailure() << "request (" << text(got) << "), expected (" << text(wanted) << ")";
}

int signed32(const GalvoBoardRecord& r, int at)
{
    return qint32(quint32(r.p[at]) | quint32(r.p[at + 1]) << 16);
}

struct MotorCase {
    const char* name;
    QJsonObject keys;
    std::function<AssertionResult(Ez3BoardRun&)> run;
};

const QList<MotorCase>& motorCases()
{
    static const QList<MotorCase> cases = {
        {"HomeAxis (2, 0) homes the Z motor's output with its record's values",
         zKeys(2, 100, 8000),
         [](Ez3BoardRun& run) {
             if (!run.driver.HomeAxis(2, 0.0f))
                 return AssertionFailure() << "refused";
             AssertionResult r = requestIs(run, 2, 100, 5000, 250, 30000);
             if (!r)
                 return r;
             if (!run.waitIdle() || sent(run, kAxisHome).size() != 1)
                 return AssertionFailure() << "no homing of output 2 went out";
             if (!run.driver.TakeZHomedFlag() || run.driver.TakeZHomedFlag())
                 return AssertionFailure() << "the Z-homed flag is set once by the homing";
             return AssertionSuccess();
         }},
        {"HomeAxis (2, 10) at 400 steps per mm is lowered to the record's maximum",
         zKeys(2, 100, 3000),
         [](Ez3BoardRun& run) {
             if (!run.driver.HomeAxis(2, 10.0f))
                 return AssertionFailure() << "refused";
             return requestIs(run, 2, 100, 3000, 250, 30000);
         }},
        {"a jog that rounds to 0 steps succeeds and sends nothing",
         zKeys(2, 100, 3000),
         [](Ez3BoardRun& run) {
             if (!run.driver.JogZ(0.001f, 0.0f, 0.0f, 0))
                 return AssertionFailure() << "refused";
             QThread::msleep(50);
             if (run.worker().request.load() != Ez3Request::None || !sent(run, kAxisMoveTo).isEmpty())
                 return AssertionFailure() << "a move was requested";
             return AssertionSuccess();
         }},
        {"JogZ (1.5, 0) with reverse jog from 1000 moves to 400",
         zKeys(2, 100, 3000, {{"motor2_ReverseJog", true}}),
         [](Ez3BoardRun& run) {
             run.worker().trackedPositions[2].store(1000);
             if (!run.driver.JogZ(1.5f, 0.0f, 0.0f, 0))
                 return AssertionFailure() << "refused";
             if (!run.waitIdle())
                 return AssertionFailure() << "the move did not end";
             const QList<GalvoBoardRecord> moves = sent(run, kAxisMoveTo);
             if (moves.size() != 1 || moves[0].p[0] != 2 || signed32(moves[0], 1) != 400)
                 return AssertionFailure() << "no absolute move of output 2 to 400";
             return AssertionSuccess();
         }},
        {"a homing's speeds are kept within the record's limits",
         zKeys(3, 500, 8000),
         [](Ez3BoardRun& run) {
             if (!run.driver.HomeMotor(3, 20000, 30000, 250, 5000) || !run.waitIdle())
                 return AssertionFailure() << "the homing did not run";
             const QList<GalvoBoardRecord> speeds = sent(run, kAxisSetSpeeds);
             const GalvoBoardRecord& last = speeds.last(); // after the start-up's configuration
             if (last.p[0] != 3 || signed32(last, 1) != 8000 || signed32(last, 3) != 8000)
                 return AssertionFailure() << "E3C_AxisSetSpeeds " << last.p[0] << ": " << signed32(last, 1) << ", "
                                           << signed32(last, 3);
             return AssertionSuccess();
         }},
        {"with useInterSoftInvert and invert clear the target and the position are negated",
         QJsonObject{{"hasMotorConfig", true},
                     {"motorCount", 3},
                     {"useInterSoftInvert", true},
                     {"motorSettingsApplied", true},
                     {"motor2_Enable", true},
                     {"motor2_MaxVel", 100.0}},
         [](Ez3BoardRun& run) {
             if (!run.driver.MoveMotor(2, 100, 1000, 100, 500, false) || !run.waitIdle())
                 return AssertionFailure() << "the move did not run";
             const QList<GalvoBoardRecord> moves = sent(run, kAxisMoveTo);
             if (moves.size() != 1 || signed32(moves[0], 1) != -500)
                 return AssertionFailure() << "the board was not sent -500";
             int position = 0;
             if (!run.driver.ReadMotorPosition(2, 100, &position) || position != 500)
                 return AssertionFailure() << "reported " << position << ", expected 500";
             return AssertionSuccess();
         }},
        {"a homing that runs into its time-out stops the motor and says so",
         zKeys(2, 100, 8000, {{"ZHomingTimeout", 1}}),
         [](Ez3BoardRun& run) {
             run.board->setAxisRunMs(60000);
             const int resets = int(sent(run, kAxisReset).size());
             if (!run.driver.HomeAxis(2, 0.0f) || !run.waitIdle(5000))
                 return AssertionFailure() << "the homing did not end";
             if (sent(run, kAxisReset).size() != resets + 1)
                 return AssertionFailure() << "no E3C_AxisReset after the time-out";
             if (!run.messages.anyStartsWith("2: Homing of motor 2 did not finish in time"))
                 return AssertionFailure() << "the time-out was not reported";
             if (run.driver.TakeZHomedFlag())
                 return AssertionFailure() << "the Z-homed flag was set";
             return AssertionSuccess();
         }},
    };
    return cases;
}

TEST(Ez3Motors, ZAxisAndMotors)
{
    for (const MotorCase& c : motorCases()) {
        Ez3BoardRun run(c.keys);
        ASSERT_TRUE(run.connectAndWaitReady()) << c.name;
        EXPECT_TRUE(c.run(run)) << c.name;
    }
}

TEST(Ez3Motors, RequestsAreRefusedWhileTheWorkerIsOccupied)
{
    Ez3BoardRun run(zKeys(2, 100, 3000));
    ASSERT_TRUE(run.connectAndWaitReady());
    run.board->setAxisRunMs(500);
    ASSERT_TRUE(run.driver.HomeAxis(2, 0.0f));
    ASSERT_TRUE(waitUntil([&] { return run.driver.IsMotorBusy(); }));
    EXPECT_FALSE(run.driver.HomeAxis(2, 0.0f));
    EXPECT_FALSE(run.driver.JogZ(1.0f, 0.0f, 0.0f, 0));
    EXPECT_FALSE(run.driver.MoveMotor(2, 100, 1000, 100, 10, false));
    EXPECT_TRUE(run.driver.Stop()) << "a stop ends the homing";
    ASSERT_TRUE(run.waitIdle());
    EXPECT_FALSE(run.driver.IsMotorBusy());
    EXPECT_FALSE(run.driver.TakeZHomedFlag()) << "a stopped homing homes nothing";
    EXPECT_FALSE(run.driver.HomeAxis(5, 0.0f)) << "no record carries output 5";
}

TEST(Ez3Motors, TheBoardMotorsAreListedForTheDialogs)
{
    const QJsonObject table{{"hasMotorConfig", true}, {"motorCount", 2}, {"motorSettingsApplied", true},
                            {"motor1_Enable", true}, {"motor1_MaxVel", 50.0}};
    Ez3BoardRun run(table);
    run.driver.LoadDeviceSettings();
    QList<BoardMotorInfo> motors;
    ASSERT_TRUE(run.driver.GetBoardMotors(motors));
    QStringList labels;
    for (const BoardMotorInfo& m : motors)
        labels << boardMotorLabel(m);
    EXPECT_EQ(labels, QStringList({"Axis 1", "Axis 3"}));
    EXPECT_TRUE(motors[1].enabled);
    EXPECT_EQ(motors[1].maxSpeed, 64000) << "12800 pulses per 10 mm at 50 mm/s";
    ASSERT_TRUE(run.connectAndWaitReady());
    EXPECT_EQ(run.board->count(0x1B7), 6) << "the start-up configures all six records";
}

} // namespace ez3motortest
