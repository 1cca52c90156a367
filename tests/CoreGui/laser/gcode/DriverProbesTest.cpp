#include "device/UserDevice.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/DriverProbes.h"
#include "laser/transport/Connection.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A DSP or galvo driver as the probes see it: connects or not, answers what
// it read, and records what was done with it.
class ProbedDriver : public Protocol_Dummy, public DiscoveryAnswers
{
public:
    explicit ProbedDriver(QStringList& log) : m_log(log) {}
    ~ProbedDriver() override { m_log << "driver deleted"; }

    void LoadConnectionSettings(Connection* transport) override
    {
        m_log << QStringLiteral("load %1").arg(transport ? connectionKindNumber(transport->GetKind()) : -1);
    }
    void ApplySettings(UserDevice* record) override
    {
        m_log << QStringLiteral("record %1 %2").arg(record->Name).arg(record->ConnectionKind);
    }
    bool Connect() override { return connects; }
    bool IsConnected() override { return connects && ++polls > 3; }
    bool ReadMotionParams(MotionSimSettings& params) override
    {
        params.rapidSpeed = 777.0f;
        return true;
    }
    QString boardName() const override { return ++polls > 3 ? QStringLiteral("BJJCZ") : QString(); }
    int boardType() const override { return 4; }
    QString modelName() const override { return QStringLiteral("RDC6445G"); }
    float bedWidth() const override { return 900.0f; }
    float bedHeight() const override { return 600.0f; }
    void queryDevice() override { m_log << "query"; }

    bool connects = true;
    mutable int polls = 0; // the board answers after a few polls

private:
    QStringList& m_log;
};

struct DriverProbeRun {
    explicit DriverProbeRun(bool connects = true)
    {
        context.timeScale = 0.1;
        context.makeDriver = [this, connects](const QString& kind) {
            log << "make " + kind;
            auto driver = std::make_unique<ProbedDriver>(log);
            driver->connects = connects;
            return std::unique_ptr<Protocol>(std::move(driver));
        };
    }
    QStringList log;
    DiscoveredDeviceList found;
    ControllerProbeContext context{found};
};

} // namespace

TEST(DriverProbes, GalvoProbesWaitForTheBoardAndRecordIt)
{
    DriverProbeRun run;
    EXPECT_TRUE(probeJczFiber(run.context, "<0|1.4>"));
    EXPECT_TRUE(probeEzCad3(run.context, "<0|1.5>"));
    EXPECT_TRUE(probeKqwFiber(run.context));
    ASSERT_EQ(run.found.size(), 3);
    EXPECT_EQ(run.found[0].description, "JCZFiber (LMC4)");
    EXPECT_EQ(run.found[1].description, "EZCad 3 (BJJCZ)");
    EXPECT_EQ(run.found[2].kindName, "KQWFiber");
    for (const DiscoveredDevice& d : run.found) {
        EXPECT_TRUE(d.isGalvo);
        EXPECT_FLOAT_EQ(d.workWidth, 110.0f);
        EXPECT_EQ(d.baudRate, 0);
        EXPECT_TRUE(d.portName.isEmpty());
        EXPECT_FLOAT_EQ(d.motionLimits.rapidSpeed, 777.0f);
    }
    EXPECT_EQ(run.found[0].connectionKind, 6);
    EXPECT_EQ(run.found[2].connectionKind, 11);
    EXPECT_TRUE(run.log.contains("record JCZFiber 6"));
    EXPECT_TRUE(run.log.contains("record KQWFiber 11"));
    EXPECT_FALSE(run.log.contains("load -1")) << "the KQW card needs no transport";
}

TEST(DriverProbes, DspProbesTakeModelAndBedFromTheDriver)
{
    DriverProbeRun run;
    EXPECT_TRUE(probeRuida(run.context, "/dev/ttyUSB3", false));
    EXPECT_TRUE(probeTopWisdom(run.context, "<1|2.3>", "TL-403", true));
    EXPECT_TRUE(probeTrocen(run.context, "<2|2.4>"));
    ASSERT_EQ(run.found.size(), 3);
    EXPECT_EQ(run.found[0].description, "Ruida RDC6445G");
    EXPECT_EQ(run.found[0].portName, "/dev/ttyUSB3");
    EXPECT_EQ(run.found[0].connectionKind, 0);
    EXPECT_EQ(run.found[1].description, "TopWisdom TL-403");
    EXPECT_EQ(run.found[1].connectionKind, 6);
    EXPECT_EQ(run.found[2].kindName, "Trocen-AWC");
    EXPECT_TRUE(run.found[2].portName.isEmpty());
    for (const DiscoveredDevice& d : run.found) {
        EXPECT_TRUE(d.isDsp);
        EXPECT_FLOAT_EQ(d.workWidth, 900.0f);
        EXPECT_FLOAT_EQ(d.workHeight, 600.0f);
    }
    EXPECT_TRUE(run.log.contains("make Trocen-AWC"));
    EXPECT_TRUE(run.log.contains("record Trocen 6"));
    EXPECT_TRUE(run.log.contains("query"));
}

TEST(DriverProbes, FailedConnectRecordsNothingAndFreesTheDriver)
{
    DriverProbeRun run(false);
    EXPECT_FALSE(probeRuida(run.context, "ttyUSB0", false));
    EXPECT_TRUE(run.found.isEmpty());
    EXPECT_TRUE(run.log.contains("driver deleted"));
}

TEST(DriverProbes, KindsWithoutADriverInTheProgramFindNothing)
{
    DiscoveredDeviceList found;
    ControllerProbeContext context(found);
    EXPECT_FALSE(probeRuida(context, "ttyUSB0", false));
    EXPECT_FALSE(probeKqwFiber(context));
    EXPECT_TRUE(found.isEmpty());
}

TEST(DriverProbes, JczBoardTypesHaveTheirTexts)
{
    EXPECT_EQ(jczBoardTypeText(1), "LMC2-Lite");
    EXPECT_EQ(jczBoardTypeText(6), "LMC-Dynamic");
    EXPECT_EQ(jczBoardTypeText(7), "Unknown");
    EXPECT_EQ(jczBoardTypeText(-1), "Unknown");
}
