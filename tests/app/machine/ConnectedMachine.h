#pragma once

#include "AppStartupRecord.h"
#include "FakeGcodeController.h"
#include "GrblOnFake.h"
#include "WaitUntil.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"
#include "OwnedDriver.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The program's global state with a GRBL driver connected to the fake
// controller on a pty pair as the current driver, and its device record as the
// current device (a 400 x 300 mm bed). The driver reports into the program's
// head state, as it does in the program.
class ConnectedMachine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        toolModel().connectSignals();
        ASSERT_TRUE(fake.start());
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        driver.reset();
        serial.ClosePort();
        resetAppStartupRecord();
    }

    // Connects, waits for the controller to be idle and clears the fake's record.
    void connectGrbl()
    {
        // Status polling on, as the program runs it: a laser-on command leaves
        // the controller busy until a status report says it is idle.
        record.PositionTimerEnable = true;
        record.Settings.insert("EnableDTR", true); // no settling pause after opening
        record.HomeOnStartup = false;
        record.Width = 400.0f;
        record.Height = 300.0f;
        driver = makeDriver();
        ASSERT_NO_FATAL_FAILURE(connectGrblToFake(*driver, record, serial, fake));
        fake.clearRecord();
    }

    // connectGrbl, then the status poll off: every realtime byte the fake
    // records from now on came from the case.
    void connectGrblWithoutPolling()
    {
        connectGrbl();
        record.PositionTimerEnable = false;
        driver->ApplySettings(&record);
        QTest::qWait(300);
        fake.clearRecord();
    }

    // The GRBL driver connectGrbl connects; a case may record what it is handed.
    virtual std::unique_ptr<Protocol_GRBL> makeDriver() { return std::make_unique<Protocol_GRBL>(); }

    // The commands the controller got since the last clear, once `expected`
    // arrived and the driver is idle again; a case fails when either does not
    // come within the hang limit. The status poll goes out as "?" plus a line
    // end, which the controller sees as an empty line: those are left out.
    QList<QByteArray> received(int expected)
    {
        EXPECT_TRUE(waitUntil([&] { return commands().size() >= expected; }, kEventWaitMs))
            << expected << " lines expected, the controller got: " << commands().join(" | ").toStdString();
        EXPECT_TRUE(waitUntil([&] { return driver->IsIdle(); }, kEventWaitMs)) << "the driver stays busy";
        return commands();
    }

    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }

    // Reports the head at a machine position (and a work offset) and lets the
    // driver read it.
    void reportPosition(const QByteArray& status)
    {
        fake.setStatusReport(status);
        ASSERT_TRUE(driver->QueryPosition());
        fake.clearRecord();
    }

    FakeGcodeController fake;
    UserDevice record;
    // The sessions over the program's state, as the window lends them.
    MachineSession machineSession;
    ProjectSession projectSession;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GRBL> driver;
};

// The lines joined, for failure messages.
inline std::string joined(const QList<QByteArray>& lines) { return lines.join(" | ").toStdString(); }
