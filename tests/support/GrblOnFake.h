#pragma once

#include "AppStartupRecord.h"
#include "FakeGcodeController.h"
#include "WaitUntil.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"

#include <gtest/gtest.h>

// Connects `driver` with `device`'s settings to the fake controller over
// `serial` and waits until it is idle. The driver is then the program's current
// driver and `device` its current device, whose bed is the workspace.
inline void connectGrblToFake(Protocol_GRBL& driver, UserDevice& device, Connection_Serial_Async& serial,
                              FakeGcodeController& fake)
{
    driver.ApplySettings(&device);
    serial.setPortSpec(fake.devicePath());
    driver.LoadConnectionSettings(&serial);
    ASSERT_TRUE(driver.Connect());
    // The connect queries end with the work offsets.
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return driver.IsIdle(); }, kEventWaitMs));
    setCurrentProtocol(&driver);
    appStartupRecord().device = &device;
    toolModel().settings().loadFromDevice(device);
    workspaceExtents().setActiveAreaSize(Point2(device.Width, device.Height));
}
