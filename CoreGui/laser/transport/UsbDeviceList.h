#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One USB device present on the system.
struct UsbDeviceInfo {
    QByteArray portName;   // the serial port it provides ("ttyUSB0"), empty when none
    QByteArray devicePath; // its device node ("/dev/bus/usb/001/004")
    quint16 productId = 0;
    quint16 vendorId = 0;
};

// Fills `devices` with the USB devices present (through libusb); false when the
// system's device list cannot be read, with `devices` left empty.
bool enumerateUsbDevices(QList<UsbDeviceInfo>& devices);

// The serial ports that USB devices provide, keyed by bus number << 8 | device
// address, read from the sysfs tree under `sysRoot` ("/sys"): each tty's device
// link leads up to the USB device directory holding "busnum" and "devnum".
QHash<int, QString> usbSerialPortNames(const QString& sysRoot);

// The serial numbers of the FTDI devices present that can be opened to read them.
QStringList enumerateFtdiDevices();
