#include "laser/transport/Connection_TCP_Relay.h"

#include "laser/transport/NetworkThread.h"
#include "laser/transport/NetworkThread_R.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cstdlib>

namespace {
constexpr int kQueuePollMs = 10;
constexpr int kMaxQueuedWhileUp = 1;
} // namespace

Connection_TCP_Relay::Connection_TCP_Relay() = default;

Connection_TCP_Relay::~Connection_TCP_Relay()
{
    ClosePort();
}

void Connection_TCP_Relay::Open()
{
    m_link.open([this] { return std::make_unique<NetworkThread_R>(this); });
}

bool Connection_TCP_Relay::IsConnected()
{
    return m_link.connected();
}

bool Connection_TCP_Relay::bridgeMissing() const
{
    return m_link.thread && m_link.thread->bridgeMissing;
}

bool Connection_TCP_Relay::Connect(int timeoutMs)
{
    Open();
    return m_link.waitConnected(timeoutMs, [this] { return bridgeMissing(); });
}

qint64 Connection_TCP_Relay::Send(const char* bytes, int length)
{
    if (length < 0 || length > kMaxPayload) {
        qDebug() << "Relay packet of" << length << "bytes refused: a frame carries at most" << kMaxPayload;
        return 0;
    }
    // Queued packets would reach the bridge only after a reconnection, when the
    // controller behind it has lost its state: a link that is down takes nothing.
    if (!IsConnected()) {
        qDebug() << "Relay packet refused: the bridge is not connected";
        return 0;
    }
    // Pace a fast writer by the bridge: at most two packets wait.
    while (IsConnected() && m_sendQueue.size() > kMaxQueuedWhileUp)
        QThread::msleep(kQueuePollMs);
    m_sendQueue.append({kDataPacketType, QByteArray(bytes, length)});
    return length;
}

bool Connection_TCP_Relay::Receive(QByteArray& bytes)
{
    const std::optional<RelayPacket> packet = m_receiveQueue.takeFirst();
    if (!packet)
        return false;
    bytes.append(packet->payload);
    return !packet->payload.isEmpty();
}

bool Connection_TCP_Relay::sendIdle() const
{
    return !m_link.thread || m_link.thread->sendIdle;
}

void Connection_TCP_Relay::Drain(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (IsConnected() && (!m_sendQueue.isEmpty() || !sendIdle()) && clock.elapsed() < std::abs(timeoutMs))
        QThread::msleep(kQueuePollMs);
}

void Connection_TCP_Relay::Disconnect()
{
    while (IsConnected() && (!m_sendQueue.isEmpty() || !sendIdle()))
        QThread::msleep(kQueuePollMs);
    Reset();
}

void Connection_TCP_Relay::ClosePort()
{
    stopNetworkThread(m_link.thread);
    m_receiveQueue.clear();
    m_sendQueue.clear();
}

void Connection_TCP_Relay::setTarget(const QString& host)
{
    ClosePort();
    m_target.setHost(host);
    m_target.warnIfPortsUnset();
}

void Connection_TCP_Relay::setPorts(quint16 first, quint16 second)
{
    m_target.setPorts(first, second);
}

void Connection_TCP_Relay::reportLinkLost()
{
    qDebug() << "Bridge connection lost; dropping" << m_sendQueue.size() << "queued packets";
    m_sendQueue.clear();
    ++m_linkLosses;
}
