#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The libusb status codes the transports tell apart.
enum UsbStatus : int {
    UsbSuccess = 0,
    UsbAccessDenied = -3,
    UsbNoDevice = -4,
    UsbTimeout = -7,
    UsbNotSupported = -12,
};

// One USB device as a direct-USB transport sees it when it searches.
struct UsbDeviceEntry {
    int index = 0; // position in the system's device list
    int bus = 0;
    int address = 0;
    quint16 vendorId = 0;
    quint16 productId = 0;
};

// What the libusb transport needs of the USB library: list devices, open one,
// read its serial number, claim an interface, move bulk data. The default
// talks to libusb; tests hand the transport a fake, so no test needs a device.
// One backend belongs to one transport and holds at most one open device.
// Results are libusb status codes (0 success, negative failure).
class UsbBackend
{
public:
    virtual ~UsbBackend() = default;

    // The library was initialised (the transport does nothing without it).
    virtual bool ready() const = 0;
    // Devices whose descriptor could be read, in list order; empty optional
    // with `status` set when the list cannot be read.
    virtual std::optional<QList<UsbDeviceEntry>> listDevices(int& status) = 0;
    // Opens the device long enough to read its serial-number string.
    virtual QString serialNumber(const UsbDeviceEntry& device) = 0;
    virtual int open(const UsbDeviceEntry& device) = 0;
    // Detaches a kernel driver bound to the interface (status 0 when none was),
    // then claims it.
    virtual int detachKernelDriver(int interfaceNumber) = 0;
    virtual int claimInterface(int interfaceNumber) = 0;
    virtual int bulkTransfer(unsigned char endpoint, unsigned char* data, int length, int& transferred,
                             unsigned int timeoutMs) = 0;
    // Releases the interface and closes the device; nothing when none is open.
    virtual void close(int interfaceNumber) = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorText(int status) const = 0;

    // --- control transfers ---
    // One control transfer on the open device; the byte count or a negative
    // status (not supported by a back-end that does not override it).
    virtual int controlTransfer(quint8 /*requestType*/, quint8 /*request*/, quint16 /*value*/, quint16 /*index*/,
                                unsigned char* /*data*/, quint16 /*length*/, unsigned int /*timeoutMs*/)
    {
        return UsbNotSupported;
    }
};
