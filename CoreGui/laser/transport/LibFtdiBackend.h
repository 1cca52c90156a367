#pragma once

#include "laser/transport/FtdiBackend.h"

struct ftdi_context;
struct libusb_device;

// The FTDI back-end on libftdi1. Opening a device detaches the kernel's
// ftdi_sio driver from it, so its ttyUSB port is gone while it is open.
class LibFtdiBackend : public FtdiBackend
{
public:
    LibFtdiBackend();
    ~LibFtdiBackend() override;
    LibFtdiBackend(const LibFtdiBackend&) = delete;
    LibFtdiBackend& operator=(const LibFtdiBackend&) = delete;

    std::optional<QList<FtdiDeviceEntry>> listDevices(const QList<quint32>& extraIds) override;
    bool open(int index) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    int write(const char* bytes, int length) override;
    int read(char* buffer, int capacity) override;
    QString errorText() const override;

private:
    void releaseDevices();

    ftdi_context* m_context = nullptr;
    QList<libusb_device*> m_devices; // referenced until the next list
    bool m_open = false;
};
