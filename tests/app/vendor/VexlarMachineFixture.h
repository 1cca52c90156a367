#pragma once

#include "AppStartupRecord.h"
#include "FakeGcodeController.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/transport/Connection_Serial_Async.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A vendor machine's real driver on the fake controller over a pty pair, made
// the program's current driver, device record and transport, as the window's
// device switch leaves them. Short command waits, no status polling.
class VendorMachine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        ASSERT_TRUE(fake.start());
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        appStartupRecord().connection = nullptr;
        driver.reset();
        serial.ClosePort();
        resetAppStartupRecord();
    }

    // Makes the driver current with the transport on the fake's port; with
    // connect it is connected and idle, and the fake's record cleared.
    template <class Driver>
    void useDriver(bool connect = true)
    {
        record.PositionTimerEnable = false;
        record.HomeOnStartup = false;
        record.Settings.insert("EnableDTR", true); // no settling pause after opening
        auto* made = new Driver;
        driver.reset(made);
        GCodeTiming timing;
        timing.commandPollMs = 20;
        made->setTiming(timing);
        made->ApplySettings(&record);
        serial.setPortSpec(fake.devicePath());
        made->LoadConnectionSettings(&serial);
        setCurrentProtocol(made);
        appStartupRecord().device = &record;
        appStartupRecord().connection = &serial;
        if (connect)
            connectDriver();
    }

    void connectDriver()
    {
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 5000));
        fake.clearRecord();
    }

    // The lines the controller received, the empty ones left out.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }
    // Gives a wrongly sent line time to arrive before checking that none did.
    QList<QByteArray> commandsAfterAWhile() const
    {
        QThread::msleep(200);
        return commands();
    }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    std::unique_ptr<Protocol_GCode_Base> driver;
};

inline std::string joinedLines(const QList<QByteArray>& lines) { return lines.join(" | ").toStdString(); }
