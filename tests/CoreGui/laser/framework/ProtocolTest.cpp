#include "laser/framework/Protocol.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/framework/ProtocolSettingItem.h"
#include "machinehead/ToolPosition.h"
#include "device/UserDevice.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <ostream>

namespace {

// A driver whose machine answers are set by the test, and which records the
// moves it was asked for, so the base class's composed operations can be seen.
class ScriptedDriver : public Protocol
{
public:
    bool connected = true;
    bool busy = false;
    bool zAxis = false;
    bool console = false;
    bool cutThrough = false;
    bool acceptZ = true;
    bool positionKnown = true;
    QStringList moves;

    void LoadConnectionSettings(Connection* transport) override { connection.store(transport); }
    bool Connect() override { return true; }
    QString GetDeviceName() override { return QStringLiteral("Scripted"); }
    bool IsConnected() override { return connected; }
    bool IsBusy() override { return busy; }
    bool HasZAxis() override { return zAxis; }
    bool SupportsConsole() override { return console; }
    bool SupportsCutThrough() override { return cutThrough; }
    bool GetPosition(float* x, float* y, float* z, float* a) override
    {
        if (!positionKnown)
            return false;
        const std::pair<float*, float> axes[] = {{x, 1.5f}, {y, 2.5f}, {z, -3.0f}, {a, 90.0f}};
        for (const auto& [out, value] : axes) {
            if (out)
                *out = value;
        }
        return true;
    }
    bool JogXY(float x, float y, float, float, int) override
    {
        moves << QStringLiteral("XY %1 %2").arg(x).arg(y);
        return true;
    }
    bool JogZ(float z, float, float, int) override
    {
        moves << QStringLiteral("Z %1").arg(z);
        return acceptZ;
    }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
    bool Home(float) override { return false; }
    int SendJob(const QByteArray&, int, bool) override { return TransferOk; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }

    using Protocol::reportMessage;
};

TEST(Protocol, JogXYZMovesXYOnlyAfterTheZMoveWasAccepted)
{
    ScriptedDriver driver;
    driver.acceptZ = false;
    EXPECT_FALSE(driver.JogXYZ(10, 20, 5, 100, 10, 0, OriginWork));
    EXPECT_EQ(driver.moves, QStringList{QStringLiteral("Z 5")});

    driver.acceptZ = true;
    driver.moves.clear();
    EXPECT_TRUE(driver.JogXYZ(10, 20, 5, 100, 10, 0, OriginWork));
    EXPECT_EQ(driver.moves, (QStringList{QStringLiteral("Z 5"), QStringLiteral("XY 10 20")}));
}

TEST(Protocol, IdleNeedsReadyAndNotBusy)
{
    ScriptedDriver driver;
    EXPECT_TRUE(driver.IsIdle());
    driver.busy = true;
    EXPECT_FALSE(driver.IsIdle());
    driver.busy = false;
    driver.connected = false; // not ready, though not busy either
    EXPECT_FALSE(driver.IsReady());
    EXPECT_FALSE(driver.CanSend());
    EXPECT_FALSE(driver.IsIdle());
}

TEST(Protocol, DerivedCapabilitiesFollowTheQuestionTheyRestOn)
{
    ScriptedDriver driver;
    EXPECT_FALSE(driver.CanMoveZ());
    EXPECT_FALSE(driver.SupportsFocus());
    EXPECT_FALSE(driver.DefaultRelativeZOnly());
    EXPECT_FALSE(driver.IsGCodeDevice());
    EXPECT_FALSE(driver.SupportsStartEndPause());
    driver.zAxis = driver.console = driver.cutThrough = true;
    EXPECT_TRUE(driver.CanMoveZ());
    EXPECT_TRUE(driver.SupportsFocus());
    EXPECT_TRUE(driver.DefaultRelativeZOnly());
    EXPECT_TRUE(driver.IsGCodeDevice());
    EXPECT_TRUE(driver.SupportsStartEndPause());
}

TEST(Protocol, RotaryAxisDefaults)
{
    ScriptedDriver driver;
    const bool allowed[] = {false, true, true, true, false};
    const int units[] = {0, 0, 0, 1, 0};
    for (int axis = 0; axis <= 4; ++axis) {
        EXPECT_EQ(driver.RotaryAxisAllowed(axis), allowed[axis]) << "axis " << axis;
        EXPECT_EQ(driver.RotaryAxisUnits(axis), units[axis]) << "axis " << axis;
    }
}

TEST(Protocol, PositionFormsComeFromGetPosition)
{
    ScriptedDriver driver;
    float x = 0, y = 0;
    EXPECT_TRUE(driver.GetPositionXY(&x, &y));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    ToolPosition position;
    EXPECT_TRUE(driver.GetToolPosition(&position));
    EXPECT_EQ(position, ToolPosition(1.5f, 2.5f, -3.0f, 90.0f));
    EXPECT_TRUE(driver.QueryPosition());

    driver.positionKnown = false;
    ToolPosition untouched(7.0f, 8.0f);
    EXPECT_FALSE(driver.GetToolPosition(&untouched));
    EXPECT_EQ(untouched, ToolPosition(7.0f, 8.0f));
    EXPECT_FALSE(driver.QueryPosition());
}

// The five values of the cylinder correction, loaded in one call.
struct Cylinder {
    bool enabled = false;
    int axis = 0;
    float diameter = 0.0f;
    float focus = 0.0f;
    bool convex = false;

    bool load(Protocol& driver) { return driver.LoadCylinderCorrection(&enabled, &axis, &diameter, &focus, &convex); }
    bool operator==(const Cylinder&) const = default;
};

void PrintTo(const Cylinder& c, std::ostream* os)
{
    *os << "{" << c.enabled << ", " << c.axis << ", " << c.diameter << ", " << c.focus << ", " << c.convex << "}";
}

TEST(Protocol, CylinderCorrectionFailsWithoutADeviceAndLeavesOutputsAlone)
{
    ScriptedDriver driver;
    const Cylinder before{true, 7, 1.0f, 2.0f, false};
    Cylinder values = before;
    EXPECT_FALSE(values.load(driver));
    EXPECT_EQ(values, before);
    EXPECT_FALSE(driver.SaveCylinderCorrection(true, 1, 20, 30, false));
    EXPECT_FALSE(driver.SetCylinderCorrectionEnabled(true));
    bool enabled = false;
    EXPECT_FALSE(driver.GetCylinderCorrectionEnabled(&enabled));
}

TEST(Protocol, CylinderCorrectionDefaultsAndRoundTrip)
{
    ScriptedDriver driver;
    UserDevice device;
    driver.ApplySettings(&device);

    Cylinder values{true, 7, 0.0f, 0.0f, false};
    ASSERT_TRUE(values.load(driver));
    EXPECT_EQ(values, (Cylinder{false, 0, 50.0f, 100.0f, true}));

    ASSERT_TRUE(driver.SaveCylinderCorrection(true, 1, 80.5f, 120.0f, false));
    EXPECT_EQ(device.Settings.value(QStringLiteral("ccAxis")).toInt(), 1);
    EXPECT_EQ(device.Settings.value(QStringLiteral("ccDiameter")).toDouble(), 80.5);
    EXPECT_EQ(device.Settings.value(QStringLiteral("ccFocus")).toDouble(), 120.0);
    EXPECT_FALSE(device.Settings.value(QStringLiteral("ccConvex")).toBool(true));
    ASSERT_TRUE(values.load(driver));
    EXPECT_EQ(values, (Cylinder{true, 1, 80.5f, 120.0f, false}));

    // The switch belongs to the driver, not to the record.
    EXPECT_EQ(device.Settings.size(), 4);
    ASSERT_TRUE(driver.SetCylinderCorrectionEnabled(false));
    bool enabled = true;
    ASSERT_TRUE(driver.GetCylinderCorrectionEnabled(&enabled));
    EXPECT_FALSE(enabled);
}

TEST(Protocol, CylinderCorrectionKeepsDefaultsForKeysOfTheWrongType)
{
    ScriptedDriver driver;
    UserDevice device;
    device.Settings = QJsonObject{{"ccAxis", "two"}, {"ccDiameter", true}, {"ccFocus", 75.0}, {"ccConvex", 0}};
    driver.ApplySettings(&device);
    Cylinder values;
    ASSERT_TRUE(values.load(driver));
    EXPECT_EQ(values, (Cylinder{false, 0, 50.0f, 75.0f, true}));
}

TEST(Protocol, MessagesGoToTheCallbackOnceOneIsSet)
{
    struct Recorder : ProtocolMsgCallback {
        void message(int level, const QString& text) override { lines << QStringLiteral("%1 %2").arg(level).arg(text); }
        QStringList lines;
    } recorder;
    ScriptedDriver driver;
    driver.reportMessage(MsgError, QStringLiteral("lost")); // no callback yet: dropped
    driver.setMsgCallback(&recorder);
    driver.reportMessage(MsgStatus, QStringLiteral("Idle"));
    EXPECT_EQ(recorder.lines, QStringList{QStringLiteral("-1 Idle")});
}

TEST(Protocol, BaseAnswersForUnsupportedOperations)
{
    ScriptedDriver driver;
    EXPECT_EQ(driver.GetInputPortState(), 0xFFFF);
    EXPECT_EQ(driver.GetInputPorts(), 0);
    EXPECT_EQ(driver.GetJobProgress(), -1.0f);
    EXPECT_EQ(driver.GetJobElapsedTime(), -1.0f);
    EXPECT_EQ(driver.GetJobRemainingTime(), -1.0f);
    EXPECT_EQ(driver.UploadFile("job", QStringLiteral("a.rd"), false), TransferFailed);
    EXPECT_EQ(driver.GetSScale(), 1.0f);
    // Print progress: off, no interval, in percent.
    EXPECT_FALSE(driver.SupportsProgressOutput());
    EXPECT_EQ(driver.GetProgressInterval(), 0.0f);
    EXPECT_EQ(driver.GetProgressMode(), 1);
    EXPECT_EQ(driver.GetLaserOutputMask(), 1);
    EXPECT_TRUE(driver.CanJogAny());
    EXPECT_FALSE(driver.CanContinuousJogAny());
    EXPECT_TRUE(driver.GetSettingsItems().isEmpty());
    EXPECT_EQ(driver.GetPositionReport().toolLengthOffset, 0.0f);
    QString statistics;
    EXPECT_FALSE(driver.GetJobStatistics(statistics));
    EXPECT_FALSE(driver.DeleteAllFiles());
}

TEST(Protocol_Dummy, ConnectsWithoutItsTransportAndRefusesEveryJobAndMove)
{
    Protocol_Dummy dummy;
    EXPECT_STREQ(dummy.metaObject()->className(), "Protocol_Dummy");
    EXPECT_TRUE(dummy.inherits("Protocol"));

    int transportStandIn = 0;
    dummy.LoadConnectionSettings(reinterpret_cast<Connection*>(&transportStandIn));
    EXPECT_EQ(dummy.transport(), nullptr);
    EXPECT_TRUE(dummy.Connect());
    EXPECT_TRUE(dummy.IsConnected());
    EXPECT_FALSE(dummy.AllowsComms());
    EXPECT_EQ(dummy.GetDeviceName(), QStringLiteral("No Machine"));

    EXPECT_EQ(dummy.SendJob("G0 X1", 0, false), TransferFailed);
    EXPECT_EQ(dummy.SendJob("G0 X1", 0, true), TransferFailed);
    EXPECT_EQ(dummy.UploadFile("G0 X1", QStringLiteral("job"), true), TransferFailed);
    float x = 0, y = 0;
    EXPECT_FALSE(dummy.GetPosition(&x, &y));
    EXPECT_FALSE(dummy.GetPositionXY(&x, &y));
    EXPECT_FALSE(dummy.QueryPosition());
    EXPECT_FALSE(dummy.JogXY(1, 1, 10, 0, OriginRelative));
    EXPECT_FALSE(dummy.JogZ(1, 10, 0, OriginRelative));
    EXPECT_FALSE(dummy.JogXYZ(1, 1, 1, 10, 10, 0, OriginRelative));
    EXPECT_FALSE(dummy.MoveA(1, 10, 0, OriginRelative));
    EXPECT_FALSE(dummy.Home(0));
    EXPECT_FALSE(dummy.CanSaveJobFile());
    EXPECT_TRUE(dummy.GetFileTypeName().isEmpty());
    EXPECT_TRUE(dummy.GetJobFileExtensions().isEmpty());
    EXPECT_FALSE(dummy.CanUploadFiles());
    EXPECT_FALSE(dummy.SupportsConsole());
    EXPECT_FALSE(dummy.IsGCodeDevice());
    EXPECT_FALSE(dummy.IsGalvo());
}

} // namespace
