#pragma once

#include "capture/CaptureBackend.h"

#include <atomic>
#include <thread>

struct udev;
struct udev_monitor;

// Tells of video4linux devices added, changed (present) and removed (not
// present), by their node path, from a thread of its own that waits with a
// short poll and a stop flag. Destroying it stops and joins the thread.
// Where udev cannot be reached (no netlink socket), it logs that and tells
// of nothing.
class UdevDeviceObserver : public CaptureObserver
{
public:
    static constexpr int pollMs = 100;

    explicit UdevDeviceObserver(CaptureBackend::DeviceEvent onEvent);
    ~UdevDeviceObserver() override;

private:
    void run();
    void receive();

    CaptureBackend::DeviceEvent onEvent;
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
