#include "laser/transport/Connection_LibUSB.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/LibUsbBackend.h"
#include "laser/transport/PortSpec.h"

#include <QDebug>

namespace {
constexpr int kInterface = 0;

// The wanted device of a port text "<index|bus.address>" or "<index|address>".
struct PortText {
    bool valid = false;
    std::optional<int> bus; // absent in the older form
    int address = 0;
};

PortText parsePortText(const QString& text)
{
    PortText parsed;
    if (!text.startsWith(QLatin1Char('<')) || !text.contains(QLatin1Char('|')))
        return parsed;
    const QStringList fields = text.mid(1, text.size() - 2).split(QLatin1Char('|'));
    if (fields.size() < 2)
        return parsed;
    const QStringList location = fields[1].split(QLatin1Char('.'));
    bool addressOk = false;
    parsed.address = location.last().toInt(&addressOk);
    if (location.size() == 2) {
        bool busOk = false;
        parsed.bus = location.first().toInt(&busOk);
        addressOk = addressOk && busOk;
    }
    parsed.valid = addressOk && location.size() <= 2;
    return parsed;
}

bool idsMatch(quint32 id, const UsbDeviceEntry& device)
{
    return id == usbIdFilter(device.productId, device.vendorId);
}
} // namespace

void logLibUsbError(const UsbBackend& backend, const char* message, int status)
{
    qDebug().noquote() << message << status;
    qDebug().noquote() << " " << backend.errorText(status);
    if (status == UsbAccessDenied)
        qDebug().noquote() << "  The device may not be opened by this user: add a udev rule for it or join the "
                              "plugdev group";
}

Connection_LibUSB::Connection_LibUSB(std::unique_ptr<UsbBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<LibUsbBackend>())
{
}

Connection_LibUSB::~Connection_LibUSB()
{
    ClosePort();
}

void Connection_LibUSB::setEndpoints(unsigned char out, unsigned char in)
{
    m_outEndpoint = out;
    m_inEndpoint = in;
}

void Connection_LibUSB::setPortSpec(const QString& text)
{
    ClosePort();
    const PortSpec chosen = parsePortSpec(text, PortSpecStyle::LibUsb);
    m_allowedIds = chosen.allowedIds;
    if (chosen.isName)
        m_deviceName = chosen.name;
}

bool Connection_LibUSB::matchesPortText(const UsbDeviceEntry& device, const QList<UsbDeviceEntry>& devices)
{
    const PortText wanted = parsePortText(m_portSpec);
    if (!wanted.valid) {
        // A serial number: read it from the device.
        return m_backend->serialNumber(device) == m_portSpec;
    }
    if (wanted.bus)
        return device.bus == *wanted.bus && device.address == wanted.address;
    // The older form names the address alone, which devices on different buses
    // can share: it is taken only when it is unambiguous.
    const auto sameAddress = std::count_if(devices.begin(), devices.end(), [&](const UsbDeviceEntry& other) {
        return other.address == wanted.address
            && std::any_of(m_allowedIds.begin(), m_allowedIds.end(), [&](quint32 id) { return idsMatch(id, other); });
    });
    if (device.address == wanted.address && sameAddress > 1)
        qDebug() << "Port" << m_portSpec << "is ambiguous: several devices have address" << wanted.address;
    return device.address == wanted.address && sameAddress == 1;
}

std::optional<UsbDeviceEntry> Connection_LibUSB::findDevice(const QList<UsbDeviceEntry>& devices)
{
    for (const UsbDeviceEntry& device : devices) {
        if (debugLogFlag())
            qDebug("Port: 0x%04x 0x%04x", device.vendorId, device.productId);
        for (quint32 id : m_allowedIds) {
            if (!idsMatch(id, device))
                continue;
            if (m_portSpec.isEmpty() || matchesPortText(device, devices)) {
                m_matchedVendor = device.vendorId;
                m_matchedProduct = device.productId;
                if (debugLogFlag())
                    qDebug() << "Found supported device";
                return device;
            }
        }
    }
    m_matchedVendor = m_matchedProduct = 0;
    return std::nullopt;
}

void Connection_LibUSB::Open()
{
    ClosePort();
    if (!m_backend->ready())
        return;
    int status = 0;
    const auto devices = m_backend->listDevices(status);
    if (!devices) {
        logLibUsbError(*m_backend, "LibUSB get_device_list failed:", status);
        return;
    }
    const std::optional<UsbDeviceEntry> device = findDevice(*devices);
    if (!device)
        return;
    if (debugLogFlag())
        qDebug() << "Attempting port open...";
    status = m_backend->open(*device);
    if (status != UsbSuccess) {
        logLibUsbError(*m_backend, "Port open returned failure:", status);
        return;
    }
    if (debugLogFlag())
        qDebug() << "Port open succeeded";
    status = m_backend->detachKernelDriver(kInterface);
    if (status != UsbSuccess)
        logLibUsbError(*m_backend, "Kernel detach returned failure:", status);
    status = m_backend->claimInterface(kInterface);
    if (status != UsbSuccess) {
        logLibUsbError(*m_backend, "Claim interface returned failure:", status);
        m_backend->close(kInterface);
    }
}

bool Connection_LibUSB::Connect(int /*timeoutMs*/)
{
    if (!IsConnected())
        Open();
    return IsConnected();
}

qint64 Connection_LibUSB::Send(const char* bytes, int length)
{
    if (!IsConnected() || length <= 0)
        return 0;
    if (debugLogFlag())
        traceTraffic("O:", QByteArray(bytes, length), false);
    QByteArray chunk;
    qint64 sent = 0;
    while (sent < length) {
        const int size = static_cast<int>(std::min<qint64>(kChunkSize, length - sent));
        chunk = QByteArray(bytes + sent, size);
        int transferred = 0;
        const int status = m_backend->bulkTransfer(m_outEndpoint, reinterpret_cast<unsigned char*>(chunk.data()),
                                                   size, transferred, m_writeTimeoutMs);
        if (status != UsbSuccess || transferred < size) {
            logLibUsbError(*m_backend, "Bulk write failed:", status);
            break;
        }
        sent += size;
    }
    return sent;
}

bool Connection_LibUSB::Receive(QByteArray& bytes)
{
    if (!IsConnected())
        return false;
    QByteArray buffer(kReadSize, Qt::Uninitialized);
    int transferred = 0;
    const int status = m_backend->bulkTransfer(m_inEndpoint, reinterpret_cast<unsigned char*>(buffer.data()),
                                               kReadSize, transferred, m_readTimeoutMs);
    if (status != UsbSuccess || transferred <= 0) {
        logLibUsbError(*m_backend, "Bulk read failed:", status);
        return false;
    }
    bytes.append(buffer.constData(), transferred);
    if (debugLogFlag())
        traceTraffic("I:", bytes, false);
    return true;
}

void Connection_LibUSB::ClosePort()
{
    if (!m_backend->isOpen())
        return;
    m_backend->close(kInterface);
    m_matchedVendor = m_matchedProduct = 0;
}

bool listLibUsbPorts(Connection_LibUSB& transport, QStringList& ports)
{
    UsbBackend& backend = transport.backend();
    if (!backend.ready())
        return false;
    int status = 0;
    const auto devices = backend.listDevices(status);
    if (!devices) {
        logLibUsbError(backend, "LibUSB get_device_list failed:", status);
        return false;
    }
    for (const UsbDeviceEntry& device : *devices) {
        qDebug("Port: 0x%04x 0x%04x", device.vendorId, device.productId);
        for (quint32 id : transport.allowedIds()) {
            if (idsMatch(id, device))
                ports.append(QStringLiteral("<%1|%2.%3>").arg(device.index).arg(device.bus).arg(device.address));
        }
    }
    return true;
}

// --- control transfers ---

bool Connection_LibUSB::controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index,
                                        unsigned char* data, quint16 length)
{
    if (!m_backend->isOpen())
        return false;
    const int result = m_backend->controlTransfer(requestType, request, value, index, data, length, m_writeTimeoutMs);
    if (result < 0) {
        qDebug().noquote() << "USB control transfer failed:" << m_backend->errorText(result);
        return false;
    }
    return true;
}
