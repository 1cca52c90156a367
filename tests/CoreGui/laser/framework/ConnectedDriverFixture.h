#pragma once

#include "laser/transport/Connection_Serial_Async.h"
#include "FakeGcodeController.h"
#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "machinehead/ToolState.h"
#include "device/UserDevice.h"
#include "WaitUntil.h"
#include "OwnedDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Aims a driver at the fake controller as the fixture below does: quick polls
// of the command waits, messages into the queue, positions into the head state,
// the device record, and the serial transport on the fake's port (not connected).
inline void aimAtFake(Protocol_GCode_Base& driver, UserDevice& record, Connection_Serial_Async& serial,
                      const FakeGcodeController& fake, ProtocolMessageQueue& messages, ToolState& tools)
{
    record.Settings.insert("EnableDTR", true); // no settling pause after opening
    GCodeTiming timing;
    timing.commandPollMs = 20;
    // An answer crosses the pty and the fake's thread: on a loaded machine that
    // can take far longer than 200 ms, so a wait gives up after 5 s of no sign.
    timing.commandPolls = 250;
    driver.setTiming(timing);
    driver.setMsgCallback(&messages);
    driver.setToolState(&tools);
    driver.ApplySettings(&record);
    serial.setPortSpec(fake.devicePath());
    driver.LoadConnectionSettings(&serial);
}

// A G-code driver of one flavour connected through the serial transport to a
// fake controller on a pty pair, publishing positions into its own ToolState.

// The driver is destroyed before the transport it uses.
template <class Driver>
class ConnectedDriver : public ::testing::Test
{
protected:
    explicit ConnectedDriver(FakeGcodeController::Firmware firmware = FakeGcodeController::Firmware::Grbl)
        : fake(firmware)
    {
    }

    void SetUp() override { ASSERT_TRUE(fake.start()); }

    void TearDown() override
    {
        driver.reset();
        serial.ClosePort();
    }

    // Connects with short command waits; status polling as given. prepare
    // sees the driver before it connects (to watch its signals from the start).
    void connect(bool statusPolling, const std::function<void(Driver&)>& prepare = {})
    {
        record.PositionTimerEnable = statusPolling;
        driver = std::make_unique<Driver>();
        aimAtFake(*driver, record, serial, fake, messages, tools);
        if (prepare)
            prepare(*driver);
        ASSERT_TRUE(driver->Connect());
    }

    // For a case that wants a command wait to run out (a controller that never
    // answers): it gives up after 200 ms of no sign instead of 5 s.
    void shortCommandWaits()
    {
        GCodeTiming timing = driver->commandTiming();
        timing.commandPolls = 10;
        driver->setTiming(timing);
    }

    bool waitForIdle(int timeoutMs = 5000)
    {
        return waitUntil([&] { return driver->IsIdle(); }, timeoutMs);
    }

    QStringList messagesAt(int level)
    {
        while (auto message = messages.takeNext())
            received << *message;
        QStringList texts;
        for (const QueuedProtocolMessage& m : received) {
            if (m.level == level)
                texts << m.text;
        }
        return texts;
    }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    QList<QueuedProtocolMessage> received;
    ToolState tools;
    OwnedDriver<Driver> driver;
};
