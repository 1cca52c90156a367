#pragma once

#include "AppStartupRecord.h"
#include "FakeGcodeController.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "OwnedDriver.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A driver of that kind for the record, aimed at the fake's port (not
// connected): short command waits, no status polling, no homing.
template <class Driver>
std::unique_ptr<Driver> driverOnFake(UserDevice& record, Connection_Serial_Async& serial, const FakeGcodeController& fake)
{
    record.PositionTimerEnable = false;
    record.HomeOnStartup = false;
    record.Settings.insert("EnableDTR", true); // no settling pause after opening
    auto driver = std::make_unique<Driver>();
    GCodeTiming timing;
    timing.commandPollMs = 20;
    driver->setTiming(timing);
    driver->ApplySettings(&record);
    serial.setPortSpec(fake.devicePath());
    driver->LoadConnectionSettings(&serial);
    return driver;
}

// The driver, its record and transport as the program's current ones, as the
// window's device switch leaves them.
inline void makeCurrent(Protocol* driver, UserDevice* record, Connection* transport)
{
    setCurrentProtocol(driver);
    appStartupRecord().device = record;
    appStartupRecord().connection = transport;
}

// A vendor machine's real driver on the fake controller over a pty pair, made
// the program's current driver, device record and transport.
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
        makeCurrent(nullptr, nullptr, nullptr);
        driver.reset();
        serial.ClosePort();
        resetAppStartupRecord();
    }

    // Makes the driver current; with connect it is connected and idle, and
    // the fake's record cleared.
    template <class Driver>
    void useDriver(bool connect = true)
    {
        driver = driverOnFake<Driver>(record, serial, fake);
        makeCurrent(driver.get(), &record, &serial);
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
    OwnedDriver<Protocol_GCode_Base> driver;
};

inline std::string joinedLines(const QList<QByteArray>& lines) { return lines.join(" | ").toStdString(); }
