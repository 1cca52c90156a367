#pragma once

#include "SocketFolder.h"

#include "laser/transport/UsbBackend.h"

#include <QProcessEnvironment>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The test's end of the fake USB library (support/fakeusb/): a program started
// with that library first on its library path (addTo) reaches its USB devices
// through this bridge, which hands every call to a back end of the test's (a
// FakeUsbBackend over the devices of a FakeUsbRecord). It listens on a local
// socket in a SocketFolder of its own, removed with the bridge, and serves one
// program at a time on a thread of its own.
class UsbBridge
{
public:
    explicit UsbBridge(std::unique_ptr<UsbBackend> backend);
    ~UsbBridge();
    UsbBridge(const UsbBridge&) = delete;
    UsbBridge& operator=(const UsbBridge&) = delete;

    bool listening() const { return listener >= 0; }
    // The program's environment with the fake library and this bridge.
    void addTo(QProcessEnvironment& environment) const;

private:
    void serve();
    void serveConnection(int connection);

    std::unique_ptr<UsbBackend> usb;
    SocketFolder folder{QStringLiteral("usbbridge")};
    QString socketPath;
    int listener = -1;
    int wake[2] = {-1, -1}; // written to end the serving thread
    std::atomic<bool> stopping{false};
    std::thread server;
};
