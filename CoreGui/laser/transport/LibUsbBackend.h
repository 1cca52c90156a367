#pragma once

#include "laser/transport/UsbBackend.h"

struct libusb_device_handle;

// The USB back-end on libusb. All instances share one process-wide libusb
// context: the first one initialises it, the last one shuts it down (a user
// count under a mutex; a failed initialisation is not retried while users remain).
class LibUsbBackend : public UsbBackend
{
public:
    LibUsbBackend();
    ~LibUsbBackend() override;
    LibUsbBackend(const LibUsbBackend&) = delete;
    LibUsbBackend& operator=(const LibUsbBackend&) = delete;

    bool ready() const override;
    std::optional<QList<UsbDeviceEntry>> listDevices(int& status) override;
    QString serialNumber(const UsbDeviceEntry& device) override;
    // Opens the device long enough to read its product string (empty when it
    // has none); nothing when it cannot be opened.
    std::optional<QString> productString(const UsbDeviceEntry& device);
    int open(const UsbDeviceEntry& device) override;
    int detachKernelDriver(int interfaceNumber) override;
    int claimInterface(int interfaceNumber) override;
    int bulkTransfer(unsigned char endpoint, unsigned char* data, int length, int& transferred,
                     unsigned int timeoutMs) override;
    void close(int interfaceNumber) override;
    bool isOpen() const override { return m_handle != nullptr; }
    QString errorText(int status) const override;
    int controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index, unsigned char* data,
                        quint16 length, unsigned int timeoutMs) override;

    // Live users of the shared context (for tests of its life).
    static int users();

private:
    std::optional<QString> readString(const UsbDeviceEntry& device, bool product);

    libusb_device_handle* m_handle = nullptr;
};
