#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "GlobalStateFixture.h"
#include "job/JobSettings.h"
#include "device/MotionSimSettings.h"
#include "laser/gcode/GrblStartRefusal.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "base/UserQuestions.h"

#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A GRBL driver on the fake with the program's global state (design units).
class GrblControl : public ConnectedDriver<Protocol_GRBL>
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        ConnectedDriver::SetUp();
    }
    void TearDown() override
    {
        ConnectedDriver::TearDown();
        setWarningMessageHandler({});
        resetAppStartupRecord();
    }

    void connectIdle()
    {
        connect(false);
        ASSERT_TRUE(waitForIdle());
        fake.clearRecord();
    }

    // The lines the controller got after the last clear, status polls left out.
    QList<QByteArray> received(int expected)
    {
        waitUntil([&] { return fake.lines().size() >= expected; }, 3000);
        waitForIdle();
        return fake.lines();
    }
};

class MarlinControl : public ConnectedDriver<Protocol_Marlin>
{
protected:
    MarlinControl() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
    void SetUp() override
    {
        resetAppStartupRecord();
        ConnectedDriver::SetUp();
    }
    void TearDown() override
    {
        ConnectedDriver::TearDown();
        resetAppStartupRecord();
    }
};

} // namespace

TEST_F(GrblControl, JogTextsWithAndWithoutTheJogCommand)
{
    connectIdle();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 20.0f, 0.0f, 0));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  X10 Y-2.5 F1200"});

    // An absolute A move names only the A axis (a Z word would move Z too).
    fake.clearRecord();
    ASSERT_TRUE(driver->MoveA(90.0f, 10.0f, 0.0f, 2));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G53G90G21  A90 F600"});
    fake.clearRecord();
    ASSERT_TRUE(driver->JogZ(-1.0f, 5.0f, 0.0f, 0));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  Z-1 F300"});

    record.Settings.insert("EnableGrblJCommand", false);
    driver->LoadDeviceSettings();
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 20.0f, 0.0f, 0));
    EXPECT_EQ(received(4), (QList<QByteArray>{"G21 ", "G91", "G1  X10 Y-2.5 F1200 S0", "M2"}));
}

TEST_F(GrblControl, OffsetsOverridesAndContinuousJog)
{
    fake.setGrblSetting(110, "5000");
    record.Width = 400.0f;
    connectIdle();
    record.AsyncSerial = true;
    record.Settings.insert("SwapXYOutput", true);
    driver->LoadDeviceSettings();
    ASSERT_TRUE(driver->ZeroWorkOffset(0));
    EXPECT_EQ(received(1), QList<QByteArray>{"G10 L20 P1 Y0"});
    EXPECT_FALSE(driver->ZeroWorkOffset(3));

    EXPECT_FALSE(driver->SetSpeedOverride(3));
    EXPECT_TRUE(driver->SetSpeedOverride(2));
    EXPECT_TRUE(driver->SetPowerOverride(-1));
    EXPECT_TRUE(driver->ToggleCoolantOverride());
    ASSERT_TRUE(fake.waitForRealtime(char(0xA0), kEventWaitMs));
    EXPECT_EQ(fake.realtimeBytes().right(3), QByteArray("\x91\x9D\xA0"));

    record.Settings.insert("SwapXYOutput", false);
    driver->LoadDeviceSettings();
    fake.clearRecord();
    ASSERT_TRUE(driver->StartContinuousJog('X', 1.0f, 0.0f));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G21 G90 X399 F300000"});
    EXPECT_TRUE(driver->StopContinuousJog());
    ASSERT_TRUE(fake.waitForRealtime(char(0x85), kEventWaitMs));
    EXPECT_TRUE(driver->StopContinuousJog()); // nothing left to cancel
    QThread::msleep(100);
    EXPECT_EQ(fake.realtimeBytes().count(char(0x85)), 1);
}

TEST_F(GrblControl, RefusedContinuousJogReportsFailure)
{
    driver = std::make_unique<Protocol_GRBL>(); // never connected
    EXPECT_FALSE(driver->StartContinuousJog('X', 1.0f, 10.0f));
    EXPECT_FALSE(driver->JogXY(1.0f, 1.0f, 0.0f, 0.0f, 0));
}

TEST_F(GrblControl, FrameTracesTheOutlineOnce)
{
    connectIdle();
    JobSettings job;
    job.originMode = JobSettings::AbsoluteCoords;
    const QList<Point2> rect{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    ASSERT_TRUE(driver->ShowTightFrame(rect, job, 10.0f, 0.0f, false, false));
    QList<QByteArray> lines = received(8);
    lines.removeAll(QByteArray()); // the position query ends an empty line
    EXPECT_EQ(lines, (QList<QByteArray>{"G00 G17 G40 G21 G54", "G90", "G0 X10Y10", "G1 X20S0F600", "G1 Y20",
                                        "G1 X10", "G1 Y10", "G90"}));
}

TEST_F(GrblControl, FrameStartsAtTheCornerNearestTheHead)
{
    fake.setStatusReport("<Idle|MPos:19.000,19.500,0.000|FS:0,0>");
    connectIdle();
    JobSettings job;
    job.originMode = JobSettings::AbsoluteCoords;
    const QList<Point2> rect{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    ASSERT_TRUE(driver->ShowTightFrame(rect, job, 10.0f, 0.0f, false, false));
    QList<QByteArray> lines = received(8);
    lines.removeAll(QByteArray());
    EXPECT_EQ(lines, (QList<QByteArray>{"G00 G17 G40 G21 G54", "G90", "G0 X20Y20", "G1 X10S0F600", "G1 Y10",
                                        "G1 X20", "G1 Y20", "G90"}));
}

TEST_F(GrblControl, FinishOutsideTheBedAsksFirst)
{
    record.Width = 100.0f;
    record.Height = 100.0f;
    fake.setStatusReport("<Idle|MPos:150.000,5.000,0.000|FS:0,0>");
    connectIdle();
    QString asked;
    setWarningMessageHandler([&](const QString& title, const QString&, bool askYesNo, bool defaultYes) {
        EXPECT_TRUE(askYesNo);
        asked = title;
        EXPECT_FALSE(defaultYes);
        return false;
    });
    EXPECT_FALSE(driver->SetUserFinish());
    EXPECT_EQ(asked, "Coordinate out of bounds");
    EXPECT_FALSE(record.Settings.contains("UserFinishX"));
    setWarningMessageHandler([](const QString&, const QString&, bool, bool) { return true; });
    ASSERT_TRUE(driver->SetUserFinish());
    EXPECT_EQ(record.Settings.value("UserFinishX").toDouble(), 150.0);
    EXPECT_TRUE(record.Settings.value("EnableUserFinish").toBool());
}

// After an alarm that may lose the position, Start asks "Home the machine or
// set the origin first": once the user did either, the next Start goes
// without the question; with neither it asks again.
TEST_F(GrblControl, AnOriginSetOrAFinishedHomingAnswersThePositionQuestion)
{
    fake.setStatusReport("<Idle|MPos:40.000,30.000,0.000|FS:0,0>");
    connectIdle();
    const struct {
        const char* name;
        std::function<bool()> answer; // what the user does before Start
        bool asks;
    } cases[] = {
        {"nothing", [] { return true; }, true},
        {"Set Origin", [&] { return driver->SetUserOrigin(OriginWork); }, false},
        {"Home", [&] { return driver->Home(0.0f) && fake.waitForLine("$H", kEventWaitMs) && waitForIdle(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype toldBefore = messagesAt(MsgError).count(positionMayBeLostText());
        fake.sendLines({"ALARM:3"});
        ASSERT_TRUE(waitUntil([&] { return messagesAt(MsgError).count(positionMayBeLostText()) > toldBefore; }));
        ASSERT_TRUE(waitForIdle());
        ASSERT_TRUE(c.answer());
        int asked = 0;
        setThreeWayQuestionHandler([&](const QString&, const QString&, const QStringList&, int cancel) {
            ++asked;
            return cancel;
        });
        const int result = driver->PrepareJobStart();
        setThreeWayQuestionHandler(nullptr);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        EXPECT_EQ(result, c.asks ? TransferNothingDone : TransferOk);
    }
}

TEST_F(MarlinControl, JogTextAndIdleStop)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 20.0f, 0.0f, 0));
    waitUntil([&] { return fake.lines().size() >= 3; }, 3000);
    EXPECT_EQ(fake.lines().mid(0, 3), (QList<QByteArray>{"G21 ", "G91", "G1  X10 Y-2.5 F1200 S0"}));
}

TEST_F(GrblControl, MotionModelFromTheControllerRates)
{
    record.Settings.insert("SkipWhiteFlag", true);
    record.Settings.insert("SkipWhiteSpeed", 150.0);
    connectIdle();
    MotionSimSettings model;
    model.rapidSpeed = 1.0f;
    EXPECT_FALSE(driver->ReadMotionParams(model)); // no $111 yet
    EXPECT_EQ(model.rapidSpeed, 400.0f);           // back to the defaults
    fake.setGrblSetting(111, "3000.000");
    fake.setGrblSetting(120, "1200.000");
    fake.setGrblSetting(121, "900.000");
    ASSERT_TRUE(driver->ReadMotionParams(model));
    EXPECT_FLOAT_EQ(model.maxSpeed.x, 5000.0f / 60.0f);
    EXPECT_FLOAT_EQ(model.maxSpeed.y, 50.0f);
    EXPECT_FLOAT_EQ(model.maxSpeed.z, 50.0f); // no $112: the Y rate
    EXPECT_FLOAT_EQ(model.rapidSpeed, (5000.0f / 60.0f + 50.0f) / 2.0f);
    EXPECT_EQ(model.maxAccel.x, 1200.0f);
    EXPECT_EQ(model.scanAccel.y, 900.0f);
    EXPECT_EQ(model.maxAccel.z, 900.0f);
    EXPECT_TRUE(model.fastWhiteScan);
    EXPECT_FLOAT_EQ(model.fastWhiteScanSpeed, 5000.0f / 60.0f);
}
