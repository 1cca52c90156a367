#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "base/UserQuestions.h"
#include "laser/gcode/GrblErrorTexts.h"
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"
#include "laser/gcode/Protocol_XTool.h"
#include "machinehead/ToolPosition.h"

#include <gtest/gtest.h>

namespace {

class XToolDriver : public ConnectedDriver<Protocol_XTool>
{
protected:
    XToolDriver() : ConnectedDriver(FakeGcodeController::Firmware::XTool) {}

    void TearDown() override
    {
        ConnectedDriver::TearDown();
        setWarningMessageHandler({});
    }

    void connectIdle()
    {
        connect(false);
        ASSERT_TRUE(waitForIdle());
    }
};

} // namespace

TEST_F(XToolDriver, ConnectsWithTheHandshakeAndKeepsTheModelName)
{
    connectIdle();
    EXPECT_EQ(driver->modelName(), "xTool D1Pro");
    const QList<QByteArray> lines = fake.lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3), (QList<QByteArray>{"M116", "M2002", "M100"}));
    EXPECT_TRUE(fake.waitForLine("M28", kEventWaitMs)); // homing of every model but the S1
    EXPECT_EQ(fake.count("M111 S3"), 0);
}

TEST_F(XToolDriver, AnS1HomesWithItsOwnCommand)
{
    fake.setModelName("xTool S1");
    connectIdle();
    EXPECT_EQ(driver->modelName(), "xTool S1");
    EXPECT_TRUE(fake.waitForLine("M111 S3", kEventWaitMs));
    EXPECT_EQ(fake.count("M28"), 0);
}

TEST_F(XToolDriver, StatusLineSetsMachineAndWorkPosition)
{
    connectIdle();
    fake.setStatusReport("<Idle|MPos:10.5,20,0|FS:0,0>");
    ASSERT_TRUE(driver->QueryPosition());
    for (const int frame : {int(OriginMachine), int(OriginWork)}) {
        const ToolPosition p = tools.position(frame);
        ASSERT_TRUE(p.has(0) && p.has(1) && p.has(2)) << frame;
        EXPECT_FLOAT_EQ(p.value(0), 10.5f) << frame;
        EXPECT_FLOAT_EQ(p.value(1), 20.0f) << frame;
        EXPECT_FLOAT_EQ(p.value(2), 0.0f) << frame;
    }
}

TEST(XToolStatusLine, ReadsTheFirstPositionField)
{
    const auto machine = Protocol_GCode_Thread_XTool::parseStatusLine("<Idle|MPos:1,2,3,4|WPos:9,9,9>");
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->frame, OriginMachine);
    EXPECT_EQ(machine->position, ToolPosition(1, 2, 3, 4));
    const auto work = Protocol_GCode_Thread_XTool::parseStatusLine("Run wpos:5,6");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->frame, OriginWork);
    EXPECT_EQ(work->position, ToolPosition(5, 6));
    EXPECT_FALSE(Protocol_GCode_Thread_XTool::parseStatusLine("ok"));
    EXPECT_FALSE(Protocol_GCode_Thread_XTool::parseStatusLine("<Idle|MPos:7>"));
}

TEST_F(XToolDriver, ReportsOnlyTheKnownErrorAndAlarmNumbers)
{
    connectIdle();
    fake.sendLines({"error:17", "ALARM:3"});
    ASSERT_TRUE(waitUntil([&] { return !messagesAt(MsgError).isEmpty(); }, 3000));
    EXPECT_EQ(messagesAt(MsgError), QStringList{grblAlarmText(3)});
}

TEST_F(XToolDriver, JogLinesAreTheDriversOwnForm)
{
    connectIdle();
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(10, 5, 10, 20, 0));
    EXPECT_TRUE(fake.waitForLine("G1  X10 Y5 F600 S200", kEventWaitMs));
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(driver->JogXY(1, 2, 0, 20, 1));
    EXPECT_TRUE(fake.waitForLine("G0  X1 Y2", kEventWaitMs));
    EXPECT_TRUE(fake.waitForLine("M18", kEventWaitMs, 2));
}

TEST_F(XToolDriver, FinishPositionOutsideTheBedAsksAndNoKeepsTheOldOne)
{
    record.Width = 400;
    record.Height = 300;
    record.Settings.insert("UserFinishX", 5.0);
    record.Settings.insert("UserFinishY", 6.0);
    connectIdle();
    QString asked;
    setWarningMessageHandler([&](const QString& title, const QString&, bool, bool) {
        asked = title;
        return false;
    });
    fake.setStatusReport("<Idle|MPos:-1,20,0|FS:0,0>");
    EXPECT_FALSE(driver->SetUserFinish());
    EXPECT_EQ(asked, QStringLiteral("Coordinate out of bounds"));
    EXPECT_EQ(record.Settings.value("UserFinishX").toDouble(), 5.0);

    fake.setStatusReport("<Idle|MPos:100,20,0|FS:0,0>");
    asked.clear();
    EXPECT_TRUE(driver->SetUserFinish());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(record.Settings.value("UserFinishX").toDouble(), 100.0);
    EXPECT_EQ(record.Settings.value("EnableUserFinish").toBool(), true);
}
