#include "app/machine/ConnectedMachine.h"
#include "app/messages/MessageBoxDriver.h"
#include "move/Core_MachineControl.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "base/UserQuestions.h"

#include <QApplication>
#include <QThread>

namespace {

class MachineControl : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        control.setModifierSource([this] { return modifiers; });
    }

    ToolSettings& settings() { return toolModel().settings(); }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Core_MachineControl control{machineSession, projectSession};
};

} // namespace

TEST_F(MachineControl, StepJogsScaleWithTheModifiersHeld)
{
    connectGrbl();
    settings().setJogStepXY(10.0f, nullptr);
    settings().setJogSpeedXY(20.0f, nullptr);
    const struct {
        Qt::KeyboardModifiers held;
        QByteArray line;
    } cases[] = {
        {Qt::NoModifier, "$J=G91G21  X10 Y0 F1200"},
        {Qt::ShiftModifier, "$J=G91G21  X50 Y0 F1200"},
        {Qt::ControlModifier | Qt::ShiftModifier, "$J=G91G21  X1 Y0 F1200"},
        {Qt::ControlModifier, "$J=G91G21  X2 Y0 F1200"},
        {Qt::AltModifier, "$J=G91G21  X0.2 Y0 F1200"},
    };
    for (const auto& c : cases) {
        fake.clearRecord();
        modifiers = c.held;
        control.JogXPos_clicked();
        EXPECT_EQ(received(1), QList<QByteArray>{c.line}) << int(c.held);
    }
}

TEST_F(MachineControl, MirroredXJogsAndStartsTheOtherWay)
{
    connectGrbl();
    settings().setJogStepXY(10.0f, nullptr);
    settings().setJogSpeedXY(20.0f, nullptr);
    appStartupRecord().preferences.deviceMirrorX = true;
    control.JogXPos_clicked();
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  X-10 Y0 F1200"});

    fake.clearRecord();
    settings().setContinuousJog(true, nullptr);
    control.JogXPos_pressed();
    const QList<QByteArray> lines = received(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("$J=G21 G90 X0 ")) << lines[0].constData(); // towards the near edge
    control.JogXPos_released();
    EXPECT_TRUE(fake.waitForRealtime(char(0x85), kEventWaitMs));
}

TEST_F(MachineControl, ZeroMoveShowsTheBoxAndSendsNothing)
{
    connectGrbl();
    settings().setJogStepXY(0.00005f, nullptr);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(control.JogXY(1, 0, true));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Move distance is zero");
    EXPECT_EQ(boxes.seen()[0].text, "You have entered a zero move distance");
    QThread::msleep(100);
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(MachineControl, DistanceJogsTakeOneAxisAndBecomeTheStep)
{
    connectGrbl();
    settings().setJogSpeedXY(20.0f, nullptr);
    EXPECT_FALSE(control.jogRelative(5.0f, 5.0f, 0.0f));
    EXPECT_FALSE(control.jogRelative(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(control.jogRelative(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  X0 Y-3 F1200"});
    EXPECT_FLOAT_EQ(settings().jogStepXY(), 3.0f);

    fake.clearRecord();
    EXPECT_FALSE(control.jogRelativeZ(0.0f));
    settings().setJogSpeedZ(5.0f, nullptr);
    EXPECT_TRUE(control.jogRelativeZ(-2.0f));
    EXPECT_EQ(received(1), QList<QByteArray>{"$J=G91G21  Z-2 F300"});
    EXPECT_FLOAT_EQ(settings().jogStepZ(), 2.0f);
}

TEST_F(MachineControl, LaserPositionIsClampedToTheWorkspace)
{
    connectGrbl();
    settings().setJogSpeedXY(20.0f, nullptr);
    Point2 point(-10.0f, 500.0f);
    EXPECT_TRUE(control.SetLaserPosition(point));
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 300.0f);
    const QList<QByteArray> lines = received(1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains("X0 Y300")) << lines.last().constData();
}

TEST_F(MachineControl, GoToPosRefusesRelativeTargets)
{
    connectGrbl();
    EXPECT_FALSE(control.GoToPos(ToolPosition(10.0f, 10.0f), OriginRelative));
    EXPECT_FALSE(control.GoToPos(ToolPosition(), OriginWork));
    QThread::msleep(100);
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(MachineControl, CoordinateModeFollowsTheDeviceKey)
{
    connectGrbl();
    EXPECT_EQ(control.positionCoordinateMode(), OriginWork);
    record.Settings.insert("UseMachineCoordinates", true);
    EXPECT_EQ(control.positionCoordinateMode(), OriginMachine);
    setCurrentProtocol(nullptr);
    EXPECT_EQ(control.positionCoordinateMode(), OriginWork);
}

TEST_F(MachineControl, SpeedOverrideCountsOnlyAcceptedSteps)
{
    connectGrbl();
    QList<int> reported;
    QObject::connect(&control, &Core_MachineControl::speedOverridePercentUpdated,
                     [&](int percent) { reported << percent; });
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(control.changeSpeedOverride(Core_MachineControl::OverrideUp10));
    EXPECT_EQ(control.speedOverridePercent(), 200);
    EXPECT_FALSE(control.changeSpeedOverride(Core_MachineControl::OverrideUp10)); // would be 210
    EXPECT_EQ(control.speedOverridePercent(), 200);
    EXPECT_TRUE(control.changeSpeedOverride(Core_MachineControl::OverrideReset));
    EXPECT_EQ(control.speedOverridePercent(), 100);
    EXPECT_EQ(reported.size(), 11);
    EXPECT_EQ(reported.last(), 100);
    ASSERT_TRUE(fake.waitForRealtime(char(0x90), kEventWaitMs));
    EXPECT_EQ(fake.realtimeBytes().count(char(0x91)), 10);
}

TEST(MachineControlWithoutOverrides, MarlinKeepsThePercentages)
{
    resetAppStartupRecord();
    Protocol_Marlin marlin; // never connected: no overrides, no sending
    setCurrentProtocol(&marlin);
    MachineSession machineSession;
    ProjectSession projectSession;
    Core_MachineControl control(machineSession, projectSession);
    EXPECT_FALSE(control.changePowerOverride(Core_MachineControl::OverrideUp10));
    EXPECT_EQ(control.powerOverridePercent(), 100);
    setCurrentProtocol(nullptr);
    resetAppStartupRecord();
}

TEST_F(MachineControl, FireTogglesTheBeamAndHomeStopsIt)
{
    connectGrbl();
    record.Settings.insert("LaserFire_Power", 1.5);
    control.Fire_clicked();
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    EXPECT_TRUE(toolModel().state().isToolOn());
    EXPECT_TRUE(control.laserFiring());

    settings().setToolEnabled(true, nullptr);
    fake.clearRecord();
    // The controller is busy with the fire command until a status report says it is idle.
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }));
    control.HomeXY_clicked();
    ASSERT_TRUE(fake.waitForLine("M5", kEventWaitMs));
    EXPECT_FALSE(toolModel().state().isToolOn()) << "the next toggle must start the beam again";
    EXPECT_FALSE(settings().toolEnabled());
}

TEST_F(MachineControl, LostLinkClearsTheFiringState)
{
    connectGrbl();
    record.Settings.insert("LaserFire_Power", 1.0);
    control.toggleLaserFire();
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    fake.unplug();
    ASSERT_TRUE(waitUntil([&] { return !driver->IsConnected(); }));
    EXPECT_FALSE(control.laserFiring());
    EXPECT_FALSE(toolModel().state().isToolOn());
}

TEST_F(MachineControl, CoolantWithoutCommandWarnsAndSendsNothing)
{
    connectGrbl();
    ASSERT_TRUE(driver->CoolantOnCommand().isEmpty()); // GRBL has no coolant command of its own
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    control.Coolant_clicked();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Missing gcode command");
    EXPECT_FALSE(settings().coolant()) << "the setting follows only a command that went out";
    EXPECT_FALSE(toolModel().state().coolantOn());
}

TEST_F(MachineControl, ABeamFiringWhenTheLinkDroppedIsSwitchedOffWhenItReturns)
{
    connectGrbl();
    record.Settings.insert("LaserFire_Power", 1.0);
    control.toggleLaserFire();
    ASSERT_TRUE(fake.waitForLine("M3", kEventWaitMs));
    fake.unplug();
    const auto servedUntil = [](const std::function<bool()>& condition) {
        return waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            10000);
    };
    ASSERT_TRUE(servedUntil([&] { return !control.laserFiring(); }));
    ASSERT_TRUE(fake.replug());
    EXPECT_TRUE(servedUntil([&] { return fake.count("M5") > 0; })) << "the controller still fires";
}

// The Move panel's finish-position button takes the head's position only
// from an idle controller: while a job streams it neither asks nor stores.
TEST_F(MachineControl, TheFinishPositionButtonWaitsForTheJobToEnd)
{
    connectGrbl();
    QStringList asked;
    setWarningMessageHandler([&](const QString& title, const QString&, bool, bool) {
        asked << title;
        return true;
    });
    QByteArray job;
    for (int i = 0; i < 150; ++i)
        job += "G1 X" + QByteArray::number(i) + " Y5 S100\n";
    fake.setReceiveBuffer(128, 10);
    ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
    ASSERT_TRUE(fake.waitForLine("G1 X5 Y5 S100", kEventWaitMs));
    ASSERT_TRUE(driver->IsBusy());
    control.SetFinishPos_clicked();
    EXPECT_FALSE(record.Settings.contains("UserFinishX"));
    EXPECT_TRUE(asked.isEmpty());

    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }, 20000));
    fake.setStatusReport("<Idle|MPos:150.000,5.000,0.000|FS:0,0>");
    ASSERT_TRUE(driver->QueryPosition());
    control.SetFinishPos_clicked();
    EXPECT_TRUE(asked.isEmpty()) << "inside the bed: no question";
    EXPECT_EQ(record.Settings.value("UserFinishX").toDouble(), 150.0);
    EXPECT_EQ(record.Settings.value("UserFinishY").toDouble(), 5.0);
    EXPECT_TRUE(record.Settings.value("EnableUserFinish").toBool());
    setWarningMessageHandler({});
}
