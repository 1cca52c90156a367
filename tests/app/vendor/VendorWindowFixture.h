#pragma once

#include "app/MainWindowFixture.h"
#include "app/vendor/VexlarMachineFixture.h"
#include "OwnedDriver.h"

// The main window over a vendor machine's real driver on the fake
// controller, for the window's vendor commands.
class VendorWindow : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(fake.start());
    }
    void TearDown() override
    {
        makeCurrent(nullptr, nullptr, nullptr);
        driver.reset();
        serial.ClosePort();
        MainWindowFixture::TearDown();
    }

    // Connects the driver, waits until it is idle and makes it current.
    template <class Driver>
    void connectDriver()
    {
        driver = driverOnFake<Driver>(record, serial, fake);
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 5000));
        makeCurrent(driver.get(), &record, &serial);
        fake.clearRecord();
    }
    // Another driver after this one.
    void releaseDriver()
    {
        makeCurrent(nullptr, nullptr, nullptr);
        driver.reset();
        serial.ClosePort();
    }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GCode_Base> driver;
};
