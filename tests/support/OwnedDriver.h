#pragma once

#include "laser/framework/Protocol.h"

#include <memory>

// A driver held as the program's owners hold it: its threads are stopped and
// joined before it is deleted (Protocol::stopThreads), also when a case ends
// early. Deleted with a thread still running, the thread would call overrides
// of a part already destroyed (a pure virtual call when the machine is loaded).
struct StopThreadsThenDelete {
    StopThreadsThenDelete() = default;
    // Takes over a driver made with std::make_unique.
    template <class Made>
    StopThreadsThenDelete(std::default_delete<Made>)
    {
    }
    void operator()(Protocol* driver) const
    {
        if (!driver)
            return;
        driver->stopThreads();
        delete driver;
    }
};

template <class Driver>
using OwnedDriver = std::unique_ptr<Driver, StopThreadsThenDelete>;
