#include "laser/transport/Connection_UDP.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/LocalInterfaceMtu.h"
#include "laser/transport/PortSpec.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace {
constexpr int kUdpConnectPollMs = 15;
constexpr int kUdpWriteWaitMs = 3000;

// The address of this computer's interface that the route to the device
// leaves from (a connected datagram socket sends nothing); none when no
// route is known yet.
QHostAddress localAddressToward(const QHostAddress& device, quint16 port)
{
    if (device.isNull())
        return {};
    QUdpSocket probe;
    probe.connectToHost(device, port);
    if (probe.state() != QAbstractSocket::ConnectedState && !probe.waitForConnected(kUdpConnectPollMs))
        return {};
    return probe.localAddress();
}
} // namespace

Connection_UDP::Connection_UDP() = default;

Connection_UDP::~Connection_UDP()
{
    ClosePort();
}

void Connection_UDP::Open()
{
    if (m_socket)
        return;
    const QHostAddress device(m_target.host());
    // Bound to the interface that reaches the device, so the port is not open
    // on every network; every address only while no route is known.
    QHostAddress local = localAddressToward(device, m_target.remotePort());
    if (local.isNull())
        local = QHostAddress(QHostAddress::Any);
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(local, m_target.localPort())) {
        qDebug() << "Connection failed";
        return;
    }
    m_device = device;
    m_socket = std::move(socket);
}

bool Connection_UDP::Connect(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!IsConnected() && clock.elapsed() < timeoutMs) {
        Open();
        if (!IsConnected())
            QThread::msleep(kUdpConnectPollMs);
    }
    return IsConnected();
}

qint64 Connection_UDP::Send(const char* bytes, int length)
{
    if (!m_socket)
        return 0;
    const QByteArray datagram(bytes, length);
    if (debugLogFlag())
        traceTraffic("O:", datagram, false);
    const qint64 sent = m_socket->writeDatagram(datagram, QHostAddress(m_target.host()), m_target.remotePort());
    if (!m_socket->waitForBytesWritten(kUdpWriteWaitMs) && sent < 0)
        return 0;
    return std::max<qint64>(sent, 0);
}

bool Connection_UDP::Receive(QByteArray& bytes)
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!isFromDevice(datagram)) {
            if (debugLogFlag())
                qDebug().noquote() << "Dropped a datagram from" << datagram.senderAddress().toString() << "port"
                                   << datagram.senderPort() << "(not the device)";
            continue;
        }
        bytes.append(datagram.data());
        if (debugLogFlag())
            traceTraffic("I:", bytes, false);
        return true;
    }
    return false;
}

bool Connection_UDP::isFromDevice(const QNetworkDatagram& datagram) const
{
    return datagram.isValid() && datagram.senderPort() == m_target.remotePort() &&
           datagram.senderAddress().isEqual(m_device, QHostAddress::ConvertV4MappedToIPv4);
}

void Connection_UDP::FlushInput()
{
    while (m_socket && m_socket->hasPendingDatagrams())
        m_socket->receiveDatagram();
}

void Connection_UDP::ClosePort()
{
    m_socket.reset();
}

int Connection_UDP::FindLocalInterface()
{
    return localDatagramPayload();
}

void Connection_UDP::setTarget(const QString& host)
{
    ClosePort();
    m_target.setHost(normalizeDottedAddress(host));
    m_target.warnIfPortsUnset();
}

void Connection_UDP::setPorts(quint16 first, quint16 second)
{
    m_target.setPorts(first, second);
}
