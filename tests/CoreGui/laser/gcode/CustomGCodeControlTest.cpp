// The custom G-code driver against a fake GRBL controller on a pty pair:
// connecting with its dialect's stream thread, jogs, homing, stopping and
// the texts its blocks send.
#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "GlobalStateFixture.h"
#include "job/JobSettings.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

class CustomGCodeControl : public ConnectedDriver<Protocol_GCode_Custom>
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        ConnectedDriver::SetUp();
        record.Settings.insert("GCodeFlavor", "grbl");
    }
    void TearDown() override
    {
        ConnectedDriver::TearDown();
        resetAppStartupRecord();
    }

    void connectIdle(bool polling = false)
    {
        connect(polling);
        ASSERT_TRUE(waitForIdle());
        fake.clearRecord();
    }

    // The lines the controller got after the last clear.
    QList<QByteArray> received(int expected)
    {
        waitUntil([&] { return fake.lines().size() >= expected; }, 3000);
        waitForIdle();
        return fake.lines();
    }

    // The lines of an absolute frame traced from the head position the
    // status report gives; false when the driver refused it.
    bool traceFrame(const QByteArray& status, const QList<Point2>& outline, int expected, QList<QByteArray>& lines)
    {
        fake.setStatusReport(status);
        connectIdle();
        JobSettings job;
        job.originMode = JobSettings::AbsoluteCoords;
        if (!driver->ShowTightFrame(outline, job, 10.0f, 0.0f, false, false))
            return false;
        lines = received(expected);
        return true;
    }

    static bool hasLineStarting(const QList<QByteArray>& lines, const QByteArray& start)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(start); });
    }
};

} // namespace

TEST_F(CustomGCodeControl, GrblDialectConnectsWithTheGrblStartUp)
{
    connect(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(fake.waitForLine("$$", kEventWaitMs));
    EXPECT_TRUE(fake.waitForLine("$I", kEventWaitMs));
    // The custom GRBL table has "?": status queries go out as realtime bytes.
    EXPECT_TRUE(fake.waitForRealtime('?', kEventWaitMs));
}

TEST_F(CustomGCodeControl, SettingsFetchAndOffsetsQueryFollowTheDevice)
{
    record.Settings.insert("AllowSettingsFetch", false);
    record.Settings.insert("ShowG54Warning", false);
    connect(false);
    ASSERT_TRUE(waitForIdle());
    QThread::msleep(200);
    EXPECT_EQ(fake.count("$$"), 0);
    EXPECT_EQ(fake.count("$#"), 0);
    EXPECT_EQ(fake.count("$I"), 1);
}

TEST_F(CustomGCodeControl, JogUsesTheJogCommandOrTheMoveBlock)
{
    connectIdle();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 20.0f, 0.0f, OriginRelative));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  X10 Y-2.5 F1200"});

    record.Settings.insert("EnableGrblJCommand", false);
    driver->LoadDeviceSettings();
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 20.0f, 0.0f, OriginRelative));
    EXPECT_EQ(received(5), (QList<QByteArray>{"G21;Restore metric mode", "G91;Restore relative mode",
                                              "G1 X10Y-2.5S0F1200", "G90;Restore absolute mode", "M2"}));

    // A rapid with the beam firing: "fire_on" after the program end fires it again.
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(1.0f, 2.0f, 0.0f, 20.0f, OriginWork));
    const QList<QByteArray> lines = received(6);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3), (QList<QByteArray>{"M2", "M3", "G1 F100 S200"}));
    EXPECT_TRUE(hasLineStarting(lines, "G0 X1Y2")) << lines.join('|').constData();
}

// The frame words of each origin; Z and A jogs name only their axis.
TEST_F(CustomGCodeControl, JogCommandFramesAndSingleAxes)
{
    connectIdle();
    struct Case {
        const char* name;
        std::function<bool()> jog;
        QByteArray sent;
    };
    const QList<Case> cases{
        {"XY work", [&] { return driver->JogXY(1.0f, 2.0f, 10.0f, 0.0f, OriginWork); }, "$J=G90G21  X1 Y2 F600"},
        {"XY machine", [&] { return driver->JogXY(1.0f, 2.0f, 10.0f, 0.0f, OriginMachine); },
         "$J=G53G90G21  X1 Y2 F600"},
        {"Z relative", [&] { return driver->JogZ(-1.0f, 5.0f, 0.0f, OriginRelative); }, "$J=G91G21  Z-1 F300"},
        {"Z work", [&] { return driver->JogZ(3.0f, 5.0f, 0.0f, OriginWork); }, "$J=G53G90G21  Z3 F300"},
        {"A machine", [&] { return driver->MoveA(90.0f, 10.0f, 0.0f, OriginMachine); }, "$J=G53G90G21  A90 F600"},
        // Speed 0 jogs at the controller's "$110" rate, which it gives in mm/min.
        {"XY at the controller's rate", [&] { return driver->JogXY(1.0f, 2.0f, 0.0f, 0.0f, OriginWork); },
         "$J=G90G21  X1 Y2 F5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRecord();
        ASSERT_TRUE(c.jog());
        EXPECT_EQ(received(1), QList<QByteArray>{c.sent});
    }
}

TEST_F(CustomGCodeControl, MachineJogWithoutG53WaitsForTheWorkOffset)
{
    record.Settings.insert("EnableGrblJCommand", false);
    record.Settings.insert("SupportsG53", false);
    record.Settings.insert("ShowG54Warning", false); // no "$#": the offset stays unknown
    connectIdle();
    // No work offset reported yet: the move cannot be placed.
    EXPECT_FALSE(driver->JogXY(10.0f, 10.0f, 0.0f, 0.0f, OriginMachine));
    QThread::msleep(100);
    EXPECT_TRUE(fake.lines().isEmpty());
}

TEST_F(CustomGCodeControl, HomeWaitsForTheControllersAnswer)
{
    connectIdle();
    EXPECT_TRUE(driver->Home(0.0f));
    EXPECT_EQ(fake.count("$H"), 1);
    fake.setReply("$H", {"error:9"});
    EXPECT_FALSE(driver->Home(0.0f));
}

TEST_F(CustomGCodeControl, StopDuringAStreamSendsTheSoftReset)
{
    fake.setReceiveBuffer(128, 200); // slow: the job keeps streaming
    connectIdle();
    QByteArray job;
    for (int i = 0; i < 200; ++i)
        job += "G1 X" + QByteArray::number(i) + " Y1 F600\n";
    ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, 3000));
    EXPECT_TRUE(driver->Stop());
    EXPECT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs));
}

TEST_F(CustomGCodeControl, EmptyZeroingBlocksSendNothingAndSaySo)
{
    connectIdle();
    EXPECT_FALSE(driver->ZeroAllAxes());   // no dialect defines "zero_all"
    EXPECT_FALSE(driver->ZeroWorkOffset(0));
    EXPECT_FALSE(driver->ZeroWorkOffset(3));
    ASSERT_TRUE(driver->ResetWorkOffset(1, 12.5f));
    EXPECT_EQ(received(1), QList<QByteArray>{"G10 L2 P0 Y12.5"});
}

TEST_F(CustomGCodeControl, FrameRefusesAnUnknownPosition)
{
    fake.setStatusReport(""); // the controller never answers "?"
    connectIdle();
    const JobSettings job;
    EXPECT_FALSE(driver->ShowTightFrame({{0, 0}, {10, 0}, {10, 10}}, job, 10.0f, 1.0f, false, false));
    EXPECT_TRUE(fake.lines().isEmpty());
}

TEST_F(CustomGCodeControl, FrameTracesTheOutlineOnce)
{
    QList<QByteArray> lines;
    ASSERT_TRUE(traceFrame("<Idle|MPos:0.000,0.000,0.000|FS:0,0>", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 4, lines));
    const auto cuts = std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("G1"); });
    EXPECT_EQ(cuts, 3) << lines.join('|').constData();
}

TEST_F(CustomGCodeControl, FrameStartsAtTheCornerNearestTheHead)
{
    QList<QByteArray> lines;
    ASSERT_TRUE(traceFrame("<Idle|MPos:9.000,9.500,0.000|FS:0,0>", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 6, lines));
    lines.removeIf([](const QByteArray& l) { return !l.startsWith("G0 ") && !l.startsWith("G1 "); });
    EXPECT_EQ(lines, (QList<QByteArray>{"G0 X10Y10", "G1 X0F600", "G1 Y0", "G1 X10", "G1 Y10"}))
        << lines.join('|').constData();
}

TEST_F(CustomGCodeControl, FileOnlyDialectNeverOpensThePort)
{
    record.Settings.insert("GCodeFlavor", "linuxcnc");
    driver = std::make_unique<Protocol_GCode_Custom>();
    driver->setMsgCallback(&messages);
    driver->ApplySettings(&record);
    serial.setPortSpec(fake.devicePath());
    driver->LoadConnectionSettings(&serial);
    EXPECT_FALSE(driver->Connect());
    EXPECT_FALSE(serial.IsConnected());
    EXPECT_EQ(driver->streamThread(), nullptr);
    const QStringList errors = messagesAt(MsgError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("only writes files")) << errors.first().toStdString();
    QThread::msleep(100);
    EXPECT_TRUE(fake.lines().isEmpty());
}
