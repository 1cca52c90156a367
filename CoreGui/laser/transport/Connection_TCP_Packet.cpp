#include "laser/transport/Connection_TCP_Packet.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/LocalInterfaceMtu.h"
#include "laser/transport/PortSpec.h"

#include <QDebug>
#include <QTcpSocket>

namespace {
constexpr int kArrivalWaitMs = 5;
constexpr int kPacketWriteWaitMs = 500;
} // namespace

Connection_TCP_Packet::Connection_TCP_Packet() : m_socket(std::make_unique<QTcpSocket>())
{
    QTcpSocket* socket = m_socket.get();
    connect(socket, &QTcpSocket::connected, this, [] { qDebug() << "connected"; });
    connect(socket, &QTcpSocket::disconnected, this, [] { qDebug() << "disconnected"; });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [](QAbstractSocket::SocketError error) { qDebug() << "errorOccurred:" << error; });
    connect(socket, &QTcpSocket::stateChanged, this,
            [](QAbstractSocket::SocketState state) { qDebug() << "stateChanged:" << state; });
    connect(socket, &QTcpSocket::readyRead, this, &Connection_TCP_Packet::storeArrival);
}

Connection_TCP_Packet::~Connection_TCP_Packet()
{
    ClosePort();
}

bool Connection_TCP_Packet::Connect(int timeoutMs)
{
    if (!m_socket)
        return false;
    qDebug() << "Connect(" << timeoutMs << ")";
    m_socket->connectToHost(m_target.host(), m_target.remotePort(), QIODevice::ReadWrite);
    m_socket->waitForConnected(timeoutMs);
    return IsConnected();
}

bool Connection_TCP_Packet::IsConnected()
{
    if (!m_socket)
        return false;
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        m_socket->waitForConnected(1);
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 Connection_TCP_Packet::Send(const char* bytes, int length)
{
    if (!m_socket)
        return -1;
    if (debugLogFlag()) {
        qDebug() << "Send(" << length << ")";
        traceTraffic("O:", QByteArray(bytes, length), false);
    }
    const qint64 written = m_socket->write(bytes, length);
    m_socket->waitForBytesWritten(kPacketWriteWaitMs);
    return written;
}

void Connection_TCP_Packet::storeArrival()
{
    const QByteArray packet = m_socket->readAll();
    if (packet.isEmpty())
        return;
    if (debugLogFlag())
        qDebug() << "readyRead:" << packet.size();
    m_packets.append(packet);
}

bool Connection_TCP_Packet::waitForPacket()
{
    // The socket's own wait delivers the arrival to storeArrival before it returns.
    if (m_packets.isEmpty() && m_socket)
        m_socket->waitForReadyRead(kArrivalWaitMs);
    return !m_packets.isEmpty();
}

bool Connection_TCP_Packet::Receive(QByteArray& bytes)
{
    if (!waitForPacket())
        return false;
    bytes = m_packets.takeFirst().mid(m_readOffset);
    m_readOffset = 0;
    if (debugLogFlag()) {
        qDebug() << "Receive(" << bytes.size() << ")";
        traceTraffic("I:", bytes, false);
    }
    return true;
}

bool Connection_TCP_Packet::ReadByte(char& byte)
{
    if (!waitForPacket())
        return false;
    byte = m_packets.first().at(m_readOffset++);
    if (m_readOffset >= m_packets.first().size()) {
        m_packets.removeFirst();
        m_readOffset = 0;
    }
    if (debugLogFlag())
        qDebug("I: %02x", static_cast<unsigned char>(byte));
    return true;
}

void Connection_TCP_Packet::Drain(int timeoutMs)
{
    if (m_socket && m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(timeoutMs);
}

void Connection_TCP_Packet::Reset()
{
    if (m_socket) {
        m_socket->abort();
        m_socket->close();
    }
}

void Connection_TCP_Packet::ClosePort()
{
    m_socket.reset();
    m_packets.clear();
    m_readOffset = 0;
}

int Connection_TCP_Packet::FindLocalInterface()
{
    return localDatagramPayload();
}

void Connection_TCP_Packet::setTarget(const QString& host)
{
    Reset();
    m_target.setHost(normalizeDottedAddress(host));
    m_target.warnIfPortsUnset();
}

void Connection_TCP_Packet::setPorts(quint16 first, quint16 second)
{
    m_target.setPorts(first, second);
}
