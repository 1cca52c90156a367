#pragma once

#include "FakeGcodeController.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolState.h"

#include <benchmark/benchmark.h>

#include <memory>

// Starts the fake controller as a GRBL 1.1h board with a 128-byte receive
// buffer ("$I"); false, the row skipped, where no pty pair can be made.
inline bool startGrblFake(FakeGcodeController& fake, benchmark::State& state)
{
    if (!fake.start()) {
        state.SkipWithError("socat pty pair not available");
        return false;
    }
    fake.setReply("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,128]", "ok"});
    return true;
}

// The G-code benchmarks' link: a GRBL driver on the streaming serial
// transport, to the controller behind a pty (the fake controller, Grbl's own
// firmware), no homing at the connect and DTR raised (no settling pause).
// Set the record before connect; the driver goes before the transport.
struct GrblBenchLink {
    GrblBenchLink()
    {
        record.HomeOnStartup = false;
        record.Settings.insert("EnableDTR", true);
        driver->setToolState(&tools);
    }
    ~GrblBenchLink()
    {
        driver->stopThreads();
        driver.reset();
        serial.ClosePort();
    }
    GrblBenchLink(const GrblBenchLink&) = delete;
    GrblBenchLink& operator=(const GrblBenchLink&) = delete;

    // Connects to the controller at `port`; whether the driver came up idle within the time.
    bool connect(const QString& port, int timeoutMs = 10000)
    {
        driver->ApplySettings(&record);
        serial.setPortSpec(port);
        driver->LoadConnectionSettings(&serial);
        return driver->Connect() && waitUntil([this] { return driver->IsIdle(); }, timeoutMs);
    }

    UserDevice record;
    ToolState tools;
    Connection_Serial_Async serial;
    std::unique_ptr<Protocol_GRBL> driver = std::make_unique<Protocol_GRBL>();
};
