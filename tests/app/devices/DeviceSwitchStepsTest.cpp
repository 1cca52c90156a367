// The window's device steps as the application events drive them.
#include "app/MainWindowFixture.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "machinehead/ToolModel.h"

#include <gtest/gtest.h>

namespace {

using DeviceSwitchStepsWindow = MainWindowFixture;

// A jog setting changed on a panel is kept in the current device's record,
// and only there: with no device selected the change stays in the panels.
TEST_F(DeviceSwitchStepsWindow, JogSettingsReachTheCurrentDeviceRecord)
{
    UserDevice record;
    record.MoveJogDistance = 1.0f;
    record.JogContinuous = false;
    toolModel().settings().loadFromDevice(record);
    int panel = 0; // the panel that made the change
    appStartupRecord().device = &record;
    toolModel().settings().setJogStepXY(7.5f, &panel);
    toolModel().settings().setContinuousJog(true, &panel);
    EXPECT_EQ(record.MoveJogDistance, 7.5f);
    EXPECT_TRUE(record.JogContinuous);

    appStartupRecord().device = nullptr;
    toolModel().settings().setJogStepXY(2.5f, &panel);
    EXPECT_EQ(record.MoveJogDistance, 7.5f);
    EXPECT_EQ(toolModel().settings().jogStepXY(), 2.5f);
}

} // namespace
