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
constexpr int kConnectPollMs = 15;
constexpr int kWriteWaitMs = 3000;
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
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::Any, m_target.localPort())) {
        qDebug() << "Connection failed";
        return;
    }
    m_socket = std::move(socket);
}

bool Connection_UDP::Connect(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!IsConnected() && clock.elapsed() < timeoutMs) {
        Open();
        if (!IsConnected())
            QThread::msleep(kConnectPollMs);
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
    if (!m_socket->waitForBytesWritten(kWriteWaitMs) && sent < 0)
        return 0;
    return std::max<qint64>(sent, 0);
}

bool Connection_UDP::Receive(QByteArray& bytes)
{
    if (!m_socket || !m_socket->hasPendingDatagrams())
        return false;
    bytes.append(m_socket->receiveDatagram().data());
    if (debugLogFlag())
        traceTraffic("I:", bytes, false);
    return true;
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
