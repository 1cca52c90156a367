#include "laser/transport/Connection_Serial.h"

#include "laser/transport/PortSpec.h"
#include "laser/transport/SerialPortList.h"

template <class Change>
void Connection_Serial::edit(Change change)
{
    QMutexLocker lock(&m_mutex);
    change(m_settings);
}

bool Connection_Serial::HasDevice()
{
    const auto ports = availableSerialPorts();
    for (const auto& port : ports)
        if (isUsbSerialPortName(port.name))
            return true;
    return false;
}

void Connection_Serial::setPortSpec(const QString& portText)
{
    const PortSpec parsed = parsePortSpec(portText, PortSpecStyle::Serial);
    edit([&](SerialSettings& settings) {
        settings.allowedIds = parsed.allowedIds;
        if (parsed.isName)
            settings.portName = parsed.name;
    });
}

void Connection_Serial::setTextBased(bool on)
{
    edit([&](SerialSettings& settings) { settings.textLog = on; });
}

void Connection_Serial::setBaudRate(int baud)
{
    edit([&](SerialSettings& settings) { settings.baudRate = baud; });
}

void Connection_Serial::setHardwareFlow(bool on)
{
    edit([&](SerialSettings& settings) { settings.hardwareFlow = on; });
}

void Connection_Serial::setEnableDtr(bool on)
{
    edit([&](SerialSettings& settings) { settings.enableDtr = on; });
}

void Connection_Serial::setPortName(const QString& name)
{
    edit([&](SerialSettings& settings) { settings.portName = name; });
}

void Connection_Serial::setAllowedIds(const QList<quint32>& ids)
{
    edit([&](SerialSettings& settings) { settings.allowedIds = ids; });
}

SerialSettings Connection_Serial::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

QString Connection_Serial::lastPortName() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings.lastPortName;
}

void Connection_Serial::setLastPortName(const QString& name)
{
    edit([&](SerialSettings& settings) { settings.lastPortName = name; });
}
