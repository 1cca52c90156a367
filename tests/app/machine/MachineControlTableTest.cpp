#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "AppStartupRecord.h"
#include "app/messages/MessageBoxDriver.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/Protocol.h"
#include "move/Core_MachineControl.h"
#include "machinehead/ToolModel.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A driver that records every machine call as one text line and answers as
// the test sets it up; it never talks to a machine.
class RecordingDriver : public Protocol
{
public:
    QStringList calls;
    bool canSend = true;
    bool queryOk = true;
    bool moveOk = true;
    bool sendOk = true;
    bool zeroOk = true;
    int jogMode = OriginRelative;
    bool scalesZ = false; // JogZ scales by the modifiers itself
    QByteArray coolantOn;

    void LoadConnectionSettings(Connection*) override {}
    bool Connect() override { return true; }
    QString GetDeviceName() override { return QStringLiteral("Recorder"); }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
    bool Home(float) override { return record("Home"); }
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
    bool GetPosition(float*, float*, float*, float*) override { return false; }
    bool IsConnected() override { return true; }
    bool CanSend() override { return canSend; }
    bool SupportsOverrides() override { return true; }
    bool SupportsMachineCoordinates() override { return true; }
    bool HasAAxis() override { return true; }
    bool CanJogA() override { return true; }
    bool SupportsContinuousJog() override { return true; }
    int GetJogCoordinateMode(float) override { return jogMode; }
    bool ScalesZJogByModifiers() override { return scalesZ; }
    QByteArray CoolantOnCommand() override { return coolantOn; }
    QByteArray CoolantOffCommand() override { return coolantOn.isEmpty() ? QByteArray() : "M9\n"; }

    bool QueryPosition() override { return record("QueryPosition") && queryOk; }
    bool ZeroWorkOffset(int axis) override { return record(QStringLiteral("Zero %1").arg(axis)) && zeroOk; }
    bool ZeroAllAxes() override { return record("ZeroAll") && zeroOk; }
    bool JogXY(float x, float y, float speed, float power, int mode) override
    {
        return record(QStringLiteral("JogXY %1 %2 %3 %4 %5").arg(x).arg(y).arg(speed).arg(power).arg(mode)) && moveOk;
    }
    bool JogZ(float z, float speed, float power, int mode) override
    {
        return record(QStringLiteral("JogZ %1 %2 %3 %4").arg(z).arg(speed).arg(power).arg(mode)) && moveOk;
    }
    bool MoveA(float a, float speed, float power, int mode) override
    {
        return record(QStringLiteral("MoveA %1 %2 %3 %4").arg(a).arg(speed).arg(power).arg(mode)) && moveOk;
    }
    bool StartContinuousJog(char axis, float direction, float speed) override
    {
        return record(QStringLiteral("Start %1 %2 %3").arg(QChar(axis)).arg(direction).arg(speed));
    }
    bool SetSpeedOverride(int code) override { return record(QStringLiteral("Speed %1").arg(code)); }
    bool SendCommand(const QByteArray& text, bool) override
    {
        return record("Send " + QString::fromLatin1(text.trimmed())) && sendOk;
    }

private:
    bool record(const QString& call)
    {
        calls << call;
        return true;
    }
};

struct ControlCase {
    const char* name;
    std::function<void(RecordingDriver&, Core_MachineControl&)> setUp;
    std::function<bool(Core_MachineControl&)> act;
    bool result;
    QStringList calls;
    std::function<void(Core_MachineControl&)> check;
};

class MachineControlTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        record.Width = 400.0f;
        record.Height = 300.0f;
        appStartupRecord().device = &record;
        workspaceExtents().setActiveAreaSize(Point2(400.0f, 300.0f));
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        resetAppStartupRecord();
    }

    ToolSettings& settings() { return toolModel().settings(); }

    UserDevice record;
    // The sessions over the program's state, as the window lends them.
    MachineSession machineSession;
    ProjectSession projectSession;
};

} // namespace

TEST_F(MachineControlTable, EachRequestReachesTheDriverAsTheSettingsSay)
{
    using Mods = Qt::KeyboardModifiers;
    const auto held = [](Mods mods) {
        return [mods](RecordingDriver&, Core_MachineControl& c) { c.setModifierSource([mods] { return mods; }); };
    };
    const auto jogX = [](Core_MachineControl& c) { return c.JogXY(1, 0, true); };
    const ControlCase cases[] = {
        {"no modifier", held(Qt::NoModifier), jogX, true, {"JogXY 10 0 20 0 0"}, {}},
        {"Shift", held(Qt::ShiftModifier), jogX, true, {"JogXY 50 0 20 0 0"}, {}},
        {"Ctrl+Shift", held(Qt::ControlModifier | Qt::ShiftModifier), jogX, true, {"JogXY 1 0 20 0 0"}, {}},
        {"Alt", held(Qt::AltModifier), jogX, true, {"JogXY 0.2 0 20 0 0"}, {}},
        {"Ctrl scales a Z jog", held(Qt::ControlModifier), [](Core_MachineControl& c) { return c.JogZ(1, true); },
         true, {"JogZ 0.2 5 0 0"}, {}},
        {"a driver that scales its Z jog itself gets the plain step",
         [](RecordingDriver& d, Core_MachineControl& c) {
             d.scalesZ = true;
             c.setModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
         },
         [](Core_MachineControl& c) { return c.JogZ(1, true); }, true, {"JogZ 1 5 0 0"}, {}},
        {"tool power rides along while enabled",
         [this](RecordingDriver&, Core_MachineControl&) {
             settings().setToolPower(3.0f, nullptr);
             settings().setToolEnabled(true, nullptr);
         },
         jogX, true, {"JogXY 10 0 20 3 0"}, {}},
        {"mirror X",
         [](RecordingDriver&, Core_MachineControl&) { appStartupRecord().preferences.deviceMirrorX = true; },
         [](Core_MachineControl& c) {
             c.JogXPos_clicked();
             return true;
         },
         true, {"JogXY -10 0 20 0 0"}, {}},
        {"mirror X, press and hold",
         [this](RecordingDriver&, Core_MachineControl&) {
             appStartupRecord().preferences.deviceMirrorX = true;
             settings().setContinuousJog(true, nullptr);
         },
         [](Core_MachineControl& c) {
             c.JogXPos_pressed();
             return true;
         },
         true, {"Start X -1 20"}, {}},
        {"distance jog on both axes", {}, [](Core_MachineControl& c) { return c.jogRelative(5.0f, 5.0f, 0.0f); },
         false, {}, {}},
        {"distance jog on Y", {}, [](Core_MachineControl& c) { return c.jogRelative(0.0f, -3.0f, 0.0f); }, true,
         {"JogXY 0 -3 20 0 0"}, [this](Core_MachineControl&) { EXPECT_FLOAT_EQ(settings().jogStepXY(), 3.0f); }},
        {"laser position clamped to the workspace", {},
         [](Core_MachineControl& c) {
             Point2 point(-10.0f, 500.0f);
             return c.SetLaserPosition(point) && point.x == 0.0f && point.y == 300.0f;
         },
         true, {"JogXY 0 300 20 0 2"}, {}},
        {"absolute jog frame after a failed query",
         [](RecordingDriver& d, Core_MachineControl&) {
             d.jogMode = OriginMachine;
             d.queryOk = false;
         },
         jogX, false, {"QueryPosition"}, {}},
        {"A step whose move the driver refused",
         [](RecordingDriver& d, Core_MachineControl&) { d.moveOk = false; },
         [](Core_MachineControl& c) { return c.JogA(1); }, false, {"MoveA 10 20 0 0"}, {}},
        {"speed override past 200",
         [](RecordingDriver&, Core_MachineControl& c) {
             for (int i = 0; i < 10; ++i)
                 c.changeSpeedOverride(Core_MachineControl::OverrideUp10);
         },
         [](Core_MachineControl& c) { return c.changeSpeedOverride(Core_MachineControl::OverrideUp10); }, false,
         {},
         [](Core_MachineControl& c) { EXPECT_EQ(c.speedOverridePercent(), 200); }},
        {"coolant without a command",
         {},
         [](Core_MachineControl& c) {
             MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
             c.Coolant_clicked();
             return boxes.seen().size() == 1 && boxes.seen()[0].title == QLatin1String("Missing gcode command");
         },
         true, {}, [this](Core_MachineControl&) { EXPECT_FALSE(settings().coolant()) << "the setting is unchanged"; }},
        {"coolant whose command the driver refused",
         [](RecordingDriver& d, Core_MachineControl&) {
             d.coolantOn = "M8";
             d.sendOk = false;
         },
         [](Core_MachineControl& c) {
             c.Coolant_clicked();
             return true;
         },
         true, {"Send M8"}, [this](Core_MachineControl&) {
             EXPECT_FALSE(settings().coolant());
             EXPECT_FALSE(toolModel().state().coolantOn());
         }},
        {"coolant switched on",
         [](RecordingDriver& d, Core_MachineControl&) { d.coolantOn = "M8"; },
         [](Core_MachineControl& c) {
             c.Coolant_clicked();
             return true;
         },
         true, {"Send M8"}, [this](Core_MachineControl&) {
             EXPECT_TRUE(settings().coolant());
             EXPECT_TRUE(toolModel().state().coolantOn());
         }},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        toolModel().reset();
        appStartupRecord().preferences.deviceMirrorX = false;
        settings().setJogStepXY(10.0f, nullptr);
        settings().setJogSpeedXY(20.0f, nullptr);
        settings().setJogStepZ(1.0f, nullptr);
        settings().setJogSpeedZ(5.0f, nullptr);
        RecordingDriver driver;
        setCurrentProtocol(&driver);
        Core_MachineControl control(machineSession, projectSession);
        control.setModifierSource([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
        if (c.setUp)
            c.setUp(driver, control);
        driver.calls.clear();
        EXPECT_EQ(c.act(control), c.result);
        EXPECT_EQ(driver.calls, c.calls);
        if (c.check)
            c.check(control);
        setCurrentProtocol(nullptr);
    }
}

TEST_F(MachineControlTable, ZeroDistanceShowsTheBoxAndSendsNothing)
{
    RecordingDriver driver;
    setCurrentProtocol(&driver);
    Core_MachineControl control(machineSession, projectSession);
    settings().setJogStepXY(0.00005f, nullptr);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(control.JogXY(1, 0, false));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Move distance is zero");
    EXPECT_TRUE(driver.calls.isEmpty());
}

TEST_F(MachineControlTable, ZeroingZMarksTheHeadHomed)
{
    RecordingDriver driver;
    setCurrentProtocol(&driver);
    Core_MachineControl control(machineSession, projectSession);
    control.ZeroX_clicked();
    EXPECT_FALSE(toolModel().state().isHomed()) << "X says nothing about Z";
    driver.zeroOk = false;
    control.ZeroAll_clicked();
    EXPECT_FALSE(toolModel().state().isHomed()) << "the driver refused";
    driver.zeroOk = true;
    control.ZeroZ_clicked();
    EXPECT_TRUE(toolModel().state().isHomed());
    toolModel().state().setHomed(false, nullptr);
    control.ZeroAll_clicked();
    EXPECT_TRUE(toolModel().state().isHomed());
    EXPECT_EQ(driver.calls, (QStringList{"Zero 0", "ZeroAll", "Zero 2", "ZeroAll"}));
}
