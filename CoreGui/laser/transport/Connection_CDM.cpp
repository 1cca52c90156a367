#include "laser/transport/Connection_CDM.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/LibFtdiBackend.h"
#include "laser/transport/PortSpec.h"

#include <QDebug>

namespace {
constexpr int kReadChunk = 4096;
} // namespace

Connection_CDM::Connection_CDM(std::unique_ptr<FtdiBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<LibFtdiBackend>())
{
}

Connection_CDM::~Connection_CDM()
{
    ClosePort();
}

void Connection_CDM::setPortSpec(const QString& text)
{
    ClosePort();
    const PortSpec chosen = parsePortSpec(text, PortSpecStyle::Ftdi);
    m_allowedIds = chosen.allowedIds;
    if (chosen.isName)
        m_portName = chosen.name;
}

std::optional<int> Connection_CDM::findDevice(bool logDetails)
{
    const auto devices = m_backend->listDevices(m_allowedIds);
    if (!devices)
        return std::nullopt;
    if (logDetails)
        qDebug() << "Number of devices is" << devices->size();
    for (int i = 0; i < devices->size(); ++i) {
        const FtdiDeviceEntry& device = devices->at(i);
        if (logDetails && debugLogFlag())
            qDebug().noquote() << QStringLiteral("Dev %1 ID=0x%2 (%3, %4) SerialNumber=%5 Description=%6")
                                      .arg(i)
                                      .arg(usbIdFilter(device.productId, device.vendorId), 0, 16)
                                      .arg(device.vendorId)
                                      .arg(device.productId)
                                      .arg(device.serialNumber, device.description);
        if (m_allowedIds.contains(usbIdFilter(device.productId, device.vendorId))
            || (!m_portName.isEmpty() && device.serialNumber == m_portName))
            return i;
    }
    return std::nullopt;
}

bool Connection_CDM::HasDevice()
{
    return findDevice(true).has_value();
}

void Connection_CDM::Open()
{
    ClosePort();
    if (const std::optional<int> index = findDevice(debugLogFlag()))
        m_backend->open(*index);
}

bool Connection_CDM::Connect(int /*timeoutMs*/)
{
    Open();
    return IsConnected();
}

qint64 Connection_CDM::Send(const char* bytes, int length)
{
    if (!IsConnected() || length <= 0)
        return 0;
    if (debugLogFlag())
        traceTraffic("O:", QByteArray(bytes, length), false);
    const int written = m_backend->write(bytes, length);
    if (written < 0) {
        qDebug().noquote() << "FTErr write: " << written << m_backend->errorText();
        return 0;
    }
    return written;
}

bool Connection_CDM::Receive(QByteArray& bytes)
{
    if (!IsConnected())
        return false;
    QByteArray buffer(kReadChunk, Qt::Uninitialized);
    const int count = m_backend->read(buffer.data(), kReadChunk);
    if (count < 0) {
        qDebug().noquote() << "FTErr read: " << count << m_backend->errorText();
        return false;
    }
    if (count == 0)
        return false;
    bytes.append(buffer.constData(), count);
    if (debugLogFlag())
        traceTraffic("I:", bytes, false);
    return true;
}
