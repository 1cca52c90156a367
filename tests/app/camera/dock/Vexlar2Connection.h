#pragma once

#include "FakeGcodeController.h"
#include "OwnedDriver.h"
#include "WaitUntil.h"

#include "device/UserDevice.h"
#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/transport/Connection_Serial_Async.h"

// Connects a Vexlar 2 driver to the fake controller over its pty, set up as
// the device says (no position timer, no homing at the start), and makes it
// the current driver; false when it never became idle.
inline bool connectVexlar2(UserDevice& device, FakeGcodeController& fake, Connection_Serial_Async& serial,
                           OwnedDriver<Protocol_GCode_Base>& driver)
{
    device.PositionTimerEnable = false;
    device.HomeOnStartup = false;
    device.Settings.insert("EnableDTR", true);
    auto* made = new Protocol_Vexlar2;
    driver.reset(made);
    GCodeTiming timing;
    timing.commandPollMs = 20;
    made->setTiming(timing);
    made->ApplySettings(&device);
    serial.setPortSpec(fake.devicePath());
    made->LoadConnectionSettings(&serial);
    if (!made->Connect() || !waitUntil([&] { return made->IsIdle(); }, 5000))
        return false;
    setCurrentProtocol(made);
    return true;
}
