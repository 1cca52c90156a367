#pragma once

#include <QList>
#include <QString>

class Connection;
class Protocol;
class QSerialPortInfo;
class SerialPortExclusions;

// One serial port as the system lists it.
struct SerialPortDescription {
    QString name;           // "ttyUSB0"; for a port given by path, the path itself
    QString systemLocation; // "/dev/ttyUSB0"
    QString manufacturer;
    QString description;
    quint16 vendorId = 0;
    quint16 productId = 0;

    static SerialPortDescription fromInfo(const QSerialPortInfo& info);
    // A port named by its device path ("/dev/ttyUSB0", a udev link, a pty); it
    // has no USB ids.
    static SerialPortDescription fromPath(const QString& path);
};

// A stable name of a serial port: a link the system keeps for each USB
// serial device ("/dev/serial/by-id/usb-FTDI_…-if00-port0"), and the device
// it leads to.
struct SerialPortLink {
    QString path;   // the link, opened as it stands
    QString target; // the device it resolves to ("/dev/ttyUSB0")
};

// The links in the folder that resolve to a device, sorted by name; none when
// the folder is missing (no USB serial device plugged in).
QList<SerialPortLink> serialPortLinks(const QString& folder = QStringLiteral("/dev/serial/by-id"));

// Whether a port name is that of a USB serial bridge: "COM…" where the system
// names ports so, "ttyUSB…" and "ttyACM…" on Linux (case-sensitive). Built-in
// UARTs (ttyS…) and pseudo-terminals are not.
bool isUsbSerialPortName(const QString& name);

// Whether a configured port name is a device path to be opened as it stands.
bool isSerialDevicePath(const QString& name);

// True when the port's ids pass the filter (a half that is 0 matches any id)
// and its name is that of a USB serial bridge.
bool portMatchesUsbId(const SerialPortDescription& port, quint32 filter);

// The system's serial ports.
QList<SerialPortDescription> systemSerialPorts();
// The system's serial ports less those the installed exclusion list leaves out
// (migrating the old exclusion file first).
QList<SerialPortDescription> availableSerialPorts();
QList<SerialPortDescription> availableSerialPorts(SerialPortExclusions* exclusions);

// Whether the device of a driver's transport is present; false without a
// driver or a transport.
bool isDevicePresent(const Protocol* driver);
bool isDevicePresent(Connection* connection);
