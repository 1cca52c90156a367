#include "laser/gcode/DeviceDiscoverySources.h"

#include "laser/transport/LibUsbBackend.h"
#include "laser/transport/UsbDeviceList.h"

QStringList SystemDiscoverySources::ftdiDevices() { return enumerateFtdiDevices(); }

QList<SerialPortDescription> SystemDiscoverySources::serialPorts() { return availableSerialPorts(); }

std::optional<QList<UsbDeviceEntry>> SystemDiscoverySources::usbDevices()
{
    LibUsbBackend usb;
    if (!usb.ready())
        return std::nullopt;
    int status = 0;
    return usb.listDevices(status);
}

std::optional<QString> SystemDiscoverySources::usbProductString(const UsbDeviceEntry& device)
{
    LibUsbBackend usb;
    if (!usb.ready())
        return std::nullopt;
    return usb.productString(device);
}
