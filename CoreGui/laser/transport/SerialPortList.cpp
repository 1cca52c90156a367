#include "laser/transport/SerialPortList.h"

#include "laser/transport/Connection.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/SerialPortExclusions.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

SerialPortDescription SerialPortDescription::fromInfo(const QSerialPortInfo& info)
{
    SerialPortDescription port;
    port.name = info.portName();
    port.systemLocation = info.systemLocation();
    port.manufacturer = info.manufacturer();
    port.description = info.description();
    port.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
    port.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
    return port;
}

SerialPortDescription SerialPortDescription::fromPath(const QString& path)
{
    SerialPortDescription port;
    port.name = path;
    port.systemLocation = path;
    return port;
}

QList<SerialPortLink> serialPortLinks(const QString& folder)
{
    QList<SerialPortLink> links;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = entry.canonicalFilePath(); // empty for a dangling link
        if (entry.isSymLink() && !target.isEmpty())
            links.append({entry.absoluteFilePath(), target});
    }
    return links;
}

bool isUsbSerialPortName(const QString& name)
{
    return name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("ttyUSB"))
        || name.startsWith(QLatin1String("ttyACM"));
}

bool isSerialDevicePath(const QString& name)
{
    return name.startsWith(QLatin1Char('/'));
}

bool portMatchesUsbId(const SerialPortDescription& port, quint32 filter)
{
    const quint16 productId = filter & 0xFFFF;
    const quint16 vendorId = filter >> 16;
    return (productId == 0 || productId == port.productId) && (vendorId == 0 || vendorId == port.vendorId)
        && isUsbSerialPortName(port.name);
}

QList<SerialPortDescription> systemSerialPorts()
{
    QList<SerialPortDescription> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports.append(SerialPortDescription::fromInfo(info));
    return ports;
}

QList<SerialPortDescription> availableSerialPorts(SerialPortExclusions* exclusions)
{
    if (!exclusions)
        return systemSerialPorts();
    exclusions->migrateLegacyFile();
    return exclusions->filter(systemSerialPorts());
}

QList<SerialPortDescription> availableSerialPorts()
{
    return availableSerialPorts(serialPortExclusions());
}

bool isDevicePresent(Connection* connection)
{
    return connection && connection->HasDevice();
}

bool isDevicePresent(const Protocol* driver)
{
    return driver && isDevicePresent(driver->transport());
}
