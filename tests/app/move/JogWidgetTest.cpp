#include "app/machine/ConnectedMachine.h"
#include "move/Core_MachineControl.h"
#include "move/JogWidget.h"
#include "context/MachineSession.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

namespace {
class JogPad : public ConnectedMachine
{
protected:
    ToolSettings& settings() { return toolModel().settings(); }
};
} // namespace

TEST_F(JogPad, MovesWithItsOwnStepAndRestoresTheSettings)
{
    connectGrbl();
    settings().setJogStepXY(5.0f, nullptr);
    settings().setJogSpeedXY(20.0f, nullptr);
    settings().setJogStepZ(1.0f, nullptr);
    settings().setJogSpeedZ(5.0f, nullptr);
    Core_MachineControl control(machineSession, projectSession);
    JogWidget pad(machineSession, &control);
    pad.show();
    EXPECT_DOUBLE_EQ(pad.distanceBox()->value(), 5.0); // starts from the shared settings
    int announced = 0;
    QObject::connect(&pad, &JogWidget::aboutToJog, [&] { ++announced; });

    const struct {
        QPushButton* button;
        QByteArray line;
    } cases[] = {
        {pad.xPosButton(), "$J=G91G21  X10 Y0 F3000"},
        {pad.xNegButton(), "$J=G91G21  X-10 Y0 F3000"},
        {pad.yPosButton(), "$J=G91G21  X0 Y10 F3000"},
        {pad.yNegButton(), "$J=G91G21  X0 Y-10 F3000"},
        {pad.zNegButton(), "$J=G91G21  Z-2 F300"},
        {pad.zPosButton(), "$J=G91G21  Z2 F300"},
    };
    pad.distanceBox()->setValue(10.0);
    pad.speedBox()->setValue(50.0);
    pad.zDistanceBox()->setValue(2.0);
    for (const auto& c : cases) {
        fake.clearRecord();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(received(1), QList<QByteArray>{c.line}) << c.button->toolTip().toStdString();
        EXPECT_FLOAT_EQ(settings().jogStepXY(), 5.0f);
        EXPECT_FLOAT_EQ(settings().jogSpeedXY(), 20.0f);
        EXPECT_FLOAT_EQ(settings().jogStepZ(), 1.0f);
    }
    EXPECT_EQ(announced, 6);
}

TEST_F(JogPad, DefaultSpeedLeavesTheStoredSpeedAlone)
{
    connectGrbl();
    settings().setJogSpeedXY(20.0f, nullptr);
    settings().setUseDefaultSpeed(true, nullptr);
    Core_MachineControl control(machineSession, projectSession);
    JogWidget pad(machineSession, &control);
    pad.distanceBox()->setValue(10.0);
    pad.speedBox()->setValue(50.0);
    QTest::mouseClick(pad.xPosButton(), Qt::LeftButton);
    const QList<QByteArray> lines = received(1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].endsWith(" F3000")) << lines[0].constData(); // the controller's rate
    settings().setUseDefaultSpeed(false, nullptr);
    EXPECT_FLOAT_EQ(settings().jogSpeedXY(), 20.0f);
}

TEST_F(JogPad, ZeroDistanceSendsNothingAndHomeAnnouncesFirst)
{
    connectGrbl();
    Core_MachineControl control(machineSession, projectSession);
    JogWidget pad(machineSession, &control);
    int announced = 0;
    QObject::connect(&pad, &JogWidget::aboutToJog, [&] { ++announced; });
    pad.distanceBox()->setValue(0.0);
    QTest::mouseClick(pad.xPosButton(), Qt::LeftButton); // no box, no move
    EXPECT_EQ(announced, 1);
    QTest::mouseClick(pad.homeButton(), Qt::LeftButton);
    EXPECT_EQ(announced, 2);
    const QList<QByteArray> lines = received(1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "$H");
}

TEST(JogPadUnits, InchBoxesSendMillimetres)
{
    resetAppStartupRecord();
    controlUnits().setMode(2);
    toolModel().settings().setJogStepXY(10.0f, nullptr);
    MachineSession machineSession;
    JogWidget pad(machineSession, nullptr);
    EXPECT_NEAR(pad.distanceBox()->maximum(), 100.0 / 25.4, 1e-3);
    EXPECT_EQ(pad.distanceBox()->decimals(), 3);
    EXPECT_NEAR(pad.distanceBox()->value(), 10.0 / 25.4, 1e-3);
    resetAppStartupRecord();
}
