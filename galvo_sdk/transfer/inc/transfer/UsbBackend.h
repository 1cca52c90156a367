#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace transfer {

// What the USB link knows of one attached device.
struct UsbDeviceInfo {
    uint16_t vendor = 0;
    uint16_t product = 0;
    bool highSpeed = false;
    std::string path;  // "usb:<bus>-<port chain>"
};

// One opened USB device. Results are libusb status codes (0 success, LIBUSB_ERROR_* below).
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    virtual UsbDeviceInfo info() const = 0;
    // One bulk transfer of length bytes on the endpoint (OUT below 0x80, IN from 0x80);
    // transferred becomes the count moved.
    virtual int bulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred, unsigned timeoutMs) = 0;
    virtual int clearHalt(uint8_t endpoint) = 0;
};

// The USB devices of the host: real libusb by default, a fake in tests.
class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    virtual std::vector<UsbDeviceInfo> list() = 0;
    // Opens the device at the index of list(); status receives the libusb code on failure.
    virtual std::unique_ptr<UsbDevice> open(int index, int& status) = 0;
    // A device an Android host opened and handed over as a file descriptor.
    virtual std::unique_ptr<UsbDevice> openFileDescriptor(int fd, int& status) = 0;
    // The text of a libusb status code.
    virtual std::string errorText(int status) const = 0;

    // The back end every USB link uses; an empty factory restores libusb.
    using Factory = std::function<std::unique_ptr<UsbBackend>()>;
    static std::unique_ptr<UsbBackend> make();
    static void setFactory(Factory factory);
};

std::unique_ptr<UsbBackend> makeLibusbBackend();

} // namespace transfer
