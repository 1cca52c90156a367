#include "laser/transport/SerialPortSearch.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QFileInfo>
#include <QSerialPort>
#include <QThread>

#include <poll.h>

namespace {
void logCandidate(const SerialPortDescription& port)
{
    if (!debugLogFlag())
        return;
    qDebug() << "-- candidate port PID" << port.productId << "VID" << port.vendorId;
    qDebug().noquote() << "    mfr: " << port.manufacturer;
    qDebug().noquote() << "    prod:" << port.description;
    qDebug().noquote() << "    name:" << port.name;
}

std::unique_ptr<QSerialPort> openCandidate(const SerialPortDescription& candidate, const SerialSettings& settings)
{
    if (debugLogFlag()) {
        qDebug() << "Found port: PID" << candidate.productId << "VID" << candidate.vendorId;
        qDebug().noquote() << "Manufacturer:" << candidate.manufacturer;
        qDebug().noquote() << "Product:" << candidate.description;
        qDebug().noquote() << "Name:" << candidate.name;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(candidate.systemLocation.isEmpty() ? candidate.name : candidate.systemLocation);
    port->setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    if (settings.hardwareFlow) {
        const bool took = port->setFlowControl(QSerialPort::HardwareControl);
        if (debugLogFlag())
            qDebug() << "HWFlow:" << took;
    } else {
        port->setFlowControl(QSerialPort::NoFlowControl);
    }
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    if (!port->open(QIODevice::ReadWrite)) {
        if (debugLogFlag())
            qDebug() << "Port open failed";
        return nullptr;
    }
    qDebug() << "Port open succeeded";
    return port;
}

bool isRequestedPort(const SerialPortDescription& candidate, const SerialSettings& settings)
{
    if (settings.portName.isEmpty() || candidate.name != settings.portName)
        return false;
    return !isSerialDevicePath(candidate.name) || QFileInfo::exists(candidate.name);
}
} // namespace

QList<SerialPortDescription> serialPortCandidates(const QList<SerialPortDescription>& ports,
                                                  const SerialSettings& settings)
{
    if (isSerialDevicePath(settings.portName))
        return {SerialPortDescription::fromPath(settings.portName)};

    QList<SerialPortDescription> ordered = ports;
    if (!settings.lastPortName.isEmpty()) {
        for (qsizetype i = 1; i < ordered.size(); ++i) {
            if (ordered[i].name == settings.lastPortName) {
                ordered.move(i, 0);
                break;
            }
        }
    }
    const QList<quint32> filters = settings.allowedIds.isEmpty() ? QList<quint32>{0} : settings.allowedIds;
    QList<SerialPortDescription> candidates;
    for (quint32 filter : filters) {
        for (const auto& port : ordered) {
            if (!portMatchesUsbId(port, filter))
                continue;
            if (!settings.portName.isEmpty() && port.name != settings.portName)
                continue;
            candidates.append(port);
        }
    }
    return candidates;
}

void logSerialSearchFilter(const SerialSettings& settings)
{
    if (!debugLogFlag())
        return;
    if (settings.allowedIds.isEmpty())
        qDebug() << "Any ID allowed";
    for (quint32 id : settings.allowedIds)
        qDebug() << "Allowed VID:" << (id >> 16) << "PID:" << (id & 0xFFFF);
    if (!settings.portName.isEmpty())
        qDebug().noquote() << "Looking for port:" << settings.portName;
}

std::unique_ptr<QSerialPort> searchSerialPort(Connection_Serial& owner, const SerialSettings& settings,
                                              const std::function<bool()>& interrupted)
{
    const auto candidates = serialPortCandidates(availableSerialPorts(), settings);
    for (const auto& candidate : candidates) {
        if (interrupted())
            return nullptr;
        logCandidate(candidate);
        if (!settings.portName.isEmpty() && debugLogFlag())
            qDebug() << " - found matching port name";
        if (auto port = openCandidate(candidate, settings)) {
            owner.setLastPortName(candidate.name);
            owner.setPortBusy(false);
            return port;
        }
        if (isRequestedPort(candidate, settings))
            owner.setPortBusy(true);
    }
    return nullptr;
}

void prepareSerialPort(QSerialPort& port, const SerialSettings& settings, const std::function<bool()>& interrupted)
{
    if (settings.enableDtr) {
        port.setDataTerminalReady(true);
    } else {
        for (int step = 0; step < 20 && !interrupted(); ++step)
            QThread::msleep(50);
    }
    if (!settings.hardwareFlow)
        port.setRequestToSend(true);
    // Pseudo-terminals and some bridges have no modem lines; that is no fault of the link.
    if (port.error() == QSerialPort::UnsupportedOperationError)
        port.clearError();
    // Reads pull bytes in only inside a wait when no event loop runs.
    for (int turn = 0; turn < 100 && port.waitForReadyRead(1); ++turn) {
    }
    const QByteArray stale = port.readAll();
    if (debugLogFlag() && !stale.isEmpty())
        traceTraffic(" II:", stale, settings.textLog);
}

bool serialDeviceHungUp(const QSerialPort& port)
{
    if (!port.isOpen())
        return true;
    pollfd request{static_cast<int>(port.handle()), POLLIN, 0};
    if (poll(&request, 1, 0) < 0)
        return false;
    return (request.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
