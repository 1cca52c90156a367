#pragma once

#include "laser/transport/SerialPortList.h"
#include "laser/transport/UsbBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The three places the discovery scan looks for controllers: FTDI
// direct-USB devices, serial ports and raw USB devices. The program uses the
// system's lists; tests hand the scan their own.
class DeviceDiscoverySources
{
public:
    virtual ~DeviceDiscoverySources() = default;
    // Serial numbers of the FTDI devices (as the Ruida probe takes them).
    virtual QStringList ftdiDevices() = 0;
    // The serial ports, excluded ports already removed.
    virtual QList<SerialPortDescription> serialPorts() = 0;
    // The USB devices whose descriptor could be read; nothing when the USB
    // library is not available.
    virtual std::optional<QList<UsbDeviceEntry>> usbDevices() = 0;
    // Opens one device long enough to read its product string; nothing when it
    // cannot be opened.
    virtual std::optional<QString> usbProductString(const UsbDeviceEntry& device) = 0;
};

// The system's lists: libftdi's FTDI devices, the serial ports less the
// user's excluded ports, libusb's device list.
class SystemDiscoverySources : public DeviceDiscoverySources
{
public:
    QStringList ftdiDevices() override;
    QList<SerialPortDescription> serialPorts() override;
    std::optional<QList<UsbDeviceEntry>> usbDevices() override;
    std::optional<QString> usbProductString(const UsbDeviceEntry& device) override;
};
