#include "laser/transport/Connection_TCP.h"

#include "laser/transport/NetworkThread.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {
constexpr int kTcpConnectPollMs = 15;
constexpr int kTcpRoomPollMs = 3;
constexpr int kTcpRoomWaitMs = 2000;
} // namespace

Connection_TCP::Connection_TCP() = default;

Connection_TCP::~Connection_TCP()
{
    ClosePort();
}

void Connection_TCP::Open()
{
    if (m_thread)
        return;
    m_thread = std::make_unique<NetworkThread>(this, &m_receiveRing, &m_sendRing);
    m_thread->start(QThread::HighPriority);
}

bool Connection_TCP::IsConnected()
{
    return m_thread && m_thread->connected;
}

bool Connection_TCP::Connect(int timeoutMs)
{
    Open();
    QElapsedTimer clock;
    clock.start();
    while (!IsConnected() && clock.elapsed() < timeoutMs)
        QThread::msleep(kTcpConnectPollMs);
    return IsConnected();
}

qint64 Connection_TCP::Send(const char* bytes, int length)
{
    return length > 0 ? m_sendRing.write(bytes, length) : 0;
}

void Connection_TCP::WaitForRoom(int bytes)
{
    QElapsedTimer clock;
    clock.start();
    while (m_sendRing.freeSpace() < bytes && IsConnected() && clock.elapsed() < kTcpRoomWaitMs)
        QThread::msleep(kTcpRoomPollMs);
}

bool Connection_TCP::Receive(QByteArray& bytes)
{
    return m_receiveRing.appendTo(bytes) > 0;
}

bool Connection_TCP::ReadLine(QByteArray& line)
{
    const int available = m_receiveRing.count();
    if (available == 0)
        return false;
    line.resize(available);
    const int taken = m_receiveRing.readLine(line.data(), available);
    line.truncate(taken);
    return taken > 0;
}

void Connection_TCP::ClosePort()
{
    stopNetworkThread(m_thread);
}

void Connection_TCP::Reset()
{
    ClosePort();
    m_receiveRing.clear();
    m_sendRing.clear();
}

void Connection_TCP::setTarget(const QString& host)
{
    ClosePort();
    m_target.setHost(host);
    m_target.warnIfPortsUnset();
}

void Connection_TCP::setPorts(quint16 first, quint16 second)
{
    m_target.setPorts(first, second);
}

void Connection_TCP::reportLinkLost()
{
    qDebug() << "TCP connection lost; dropping" << m_sendRing.count() << "queued bytes";
    m_sendRing.clear();
    ++m_linkLosses;
}
