// The dialect flags of a device kind select the flavour of what its driver
// writes and how its stream thread reads the replies.
#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "machinehead/ToolPosition.h"

#include <gtest/gtest.h>

namespace {

// A GRBL driver standing for another kind (most of these have no driver of
// their own yet): only its kind differs from GRBL's.
class GrblAsKind : public Protocol_GRBL
{
public:
    explicit GrblAsKind(const char* kindName = "GRBL") : kind(QString::fromUtf8(kindName)) {}
    QString GetDeviceName() override { return kind; }

private:
    QString kind;
};

class VexlarProStandIn : public GrblAsKind
{
public:
    VexlarProStandIn() : GrblAsKind("Vexlar Pro") {}
};

class GCodeDialectWriter : public GCodeJobFixture
{
};

} // namespace

TEST_F(GCodeDialectWriter, KindFlagsSelectTheHeaderLineCountDccAndFinalZ)
{
    record.Settings.insert("EnableUserFinish", false);
    record.Settings.insert("EnableZ", true);
    record.Settings.insert("RelativeZOnly", false);
    record.Settings.insert("OptimizeZ", true);
    CutSetting* c00 = addLayer("C00", CutType_Cut, 10.0f, 50.0f, 2);
    c00->Params().zPerPass = 0.5f;
    c00->Params().dccValue = 30.0f;
    addPath(c00, {{0, 0}, {1, 0}}, false);
    job.originMode = JobSettings::AbsoluteCoords;
    job.startZ = 3.0f;

    struct Row {
        const char* kind;
        bool header;
        bool lineCount;
        bool dcc;
        const char* lastZ; // the start height again, or the last pass's (after cuts: with S0)
    };
    const Row rows[] = {
        {"GRBL", false, false, false, "G0 Z3S0"},
        {"SnapMaker", true, false, false, "G0 Z3S0"},
        {"Tanvik", false, true, false, "G0 Z3S0"},
        {"Vexlar 2 / Core", false, false, false, "G0 Z2.5S0"},
        {"Vexlar Pro", false, false, true, "G0 Z2.5S0"},
    };
    for (const Row& row : rows) {
        GrblAsKind driver(row.kind);
        const QList<QByteArray> lines = write(driver);
        ASSERT_FALSE(lines.isEmpty()) << row.kind;
        EXPECT_EQ(lines.first() == ";Header Start", row.header) << row.kind;
        EXPECT_EQ(lines.contains("M101 P" + QByteArray::number(lines.size())), row.lineCount) << row.kind;
        EXPECT_EQ(lines.contains("M901S30"), row.dcc) << row.kind;
        QByteArray lastZ;
        for (const QByteArray& line : lines)
            if (line.startsWith("G0 Z"))
                lastZ = line;
        EXPECT_EQ(lastZ, QByteArray(row.lastZ)) << row.kind;
    }
}

namespace {

class VexlarProJob : public ConnectedDriver<VexlarProStandIn>
{
protected:
    void SetUp() override
    {
        ConnectedDriver::SetUp();
        fake.setReply("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,128]", "ok"});
        record.HomeOnStartup = false;
    }

    bool runJob(const QByteArray& text)
    {
        if (driver->SendJob(text, 0, false) != TransferOk)
            return false;
        return waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, 10000);
    }
};

} // namespace

TEST_F(VexlarProJob, FireLinesAwaitNoAcknowledgementAndCannotRunHaltsTheJob)
{
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.setReply("fire 10", {}); // the controller never acknowledges it
    ASSERT_TRUE(runJob("G1 X1\nfire 10\nG1 X2\n")) << "the stream waited for the fire line's reply";
    EXPECT_TRUE(fake.lines().contains("G1 X2"));
    fake.clearRecord();

    // Enough lines that the refusal arrives while some still wait to be
    // sent, and while others wait in the controller, answered one by one.
    QByteArray job;
    for (int i = 0; i < 60; ++i)
        job += "G1 X" + QByteArray::number(i) + " Y1\n";
    fake.setReceiveBuffer(128, 5);
    fake.setReply("G1 X3 Y1", {"Cannot run: door open"});
    ASSERT_TRUE(runJob(job));
    EXPECT_EQ(fake.bufferedLines(), 0) << "the job ends once every line the controller held is answered";
    EXPECT_FALSE(driver->lastReplyOk.load());
    EXPECT_TRUE(messagesAt(MsgControllerError).contains("Job halted"));
    EXPECT_FALSE(fake.lines().contains("G1 X59 Y1")) << "the rest is not sent";
    fake.setReply("G0 X0", {"error:2"});
    EXPECT_FALSE(driver->SendCommand("G0 X0\n", true)) << "an answer to the halted job passed for the command's";
    EXPECT_FALSE(driver->lastReplyOk.load());
}

namespace {

class MarlinDialectControl : public ConnectedDriver<Protocol_Marlin>
{
protected:
    MarlinDialectControl() : ConnectedDriver(FakeGcodeController::Firmware::Marlin) {}
    // Fresh design units: the jog is written in them.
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

TEST_F(MarlinDialectControl, MachineFrameJogWritesG53WithABlank)
{
    record.Settings.insert("SupportsG53", true);
    connect(false);
    ASSERT_TRUE(waitForIdle());
    fake.clearRecord();
    ASSERT_TRUE(driver->JogXY(10.0f, 5.0f, 0.0f, 0.0f, OriginMachine));
    EXPECT_TRUE(fake.waitForLine("G53 G0  X10 Y5", kEventWaitMs)) << fake.lines().join('|').constData();
}
