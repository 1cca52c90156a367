#include "laser/transport/NetworkThread_R.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/Connection_TCP_Relay.h"
#include "laser/transport/NetworkThread.h"

#include <QDebug>
#include <QTcpSocket>

#include <algorithm>

namespace {
constexpr int kRelayConnectWaitMs = 1500;
constexpr int kRelayRetryMs = 100;
constexpr int kHeaderSize = 3;
constexpr int kRelayReadMax = 1024;
constexpr int kSocketSendBuffer = 4096;
constexpr qint64 kIdleBeforeSleepNs = 500000;

bool meansBridgeMissing(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::ConnectionRefusedError || error == QAbstractSocket::HostNotFoundError
        || error == QAbstractSocket::SocketTimeoutError || error == QAbstractSocket::NetworkError;
}

QByteArray frameOf(const RelayPacket& packet)
{
    const auto length = static_cast<quint16>(packet.payload.size());
    QByteArray frame;
    frame.reserve(kHeaderSize + packet.payload.size());
    frame.append(packet.type);
    frame.append(static_cast<char>(length >> 8));
    frame.append(static_cast<char>(length & 0xFF));
    frame.append(packet.payload);
    return frame;
}
} // namespace

NetworkThread_R::NetworkThread_R(Connection_TCP_Relay* owner) : m_owner(owner) {}

NetworkThread_R::~NetworkThread_R() = default;

void NetworkThread_R::run()
{
    QElapsedTimer sinceTraffic;
    sinceTraffic.start();
    while (!stopRequested) {
        if (!m_socket && !ensureConnected()) {
            QThread::msleep(kRelayRetryMs);
            continue;
        }
        const bool tookPacket = sendNextPacket();
        if (m_socket && m_socket->bytesToWrite() > 0)
            m_socket->flush(); // without an event loop the socket's buffer moves only when asked
        if (m_socket && !sendIdle && m_socket->bytesToWrite() == 0)
            sendIdle = true;
        const int received = readFrames();
        if (received > 0)
            sinceTraffic.restart();
        // Back-to-back packets go out without pauses; only a quiet link sleeps.
        if (!tookPacket && received == 0 && sinceTraffic.nsecsElapsed() > kIdleBeforeSleepNs) {
            QThread::msleep(1);
            sinceTraffic.restart();
        }
    }
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    connected = false;
}

bool NetworkThread_R::ensureConnected()
{
    if (stopRequested || (m_socket && socketConnected(*m_socket)))
        return true;
    connected = false;
    if (!m_socket)
        m_socket = std::make_unique<QTcpSocket>();
    const NetworkTarget& target = m_owner->target();
    m_socket->connectToHost(target.host(), target.remotePort(), QIODevice::ReadWrite);
    if (!stopRequested)
        m_socket->waitForConnected(kRelayConnectWaitMs);
    if (socketConnected(*m_socket)) {
        m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketSendBuffer);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_partialFrame.clear();
        m_expectedLength = 0;
        connected = true;
        return true;
    }
    const auto error = m_socket->error();
    qDebug() << "Bridge connection failed, socket error" << error;
    if (meansBridgeMissing(error))
        bridgeMissing = true;
    m_socket.reset();
    return false;
}

bool NetworkThread_R::sendNextPacket()
{
    if (m_owner->sendQueue().isEmpty())
        return false;
    sendIdle = false;
    const std::optional<RelayPacket> packet = m_owner->sendQueue().takeFirst();
    if (!packet || !m_socket)
        return packet.has_value();
    const QByteArray frame = frameOf(*packet);
    if (!writeToSocket(*m_socket, frame.constData(), frame.size())) {
        dropSocket();
        return true;
    }
    if (debugLogFlag())
        traceTraffic("O:", frame, false);
    return true;
}

int NetworkThread_R::readFrames()
{
    if (!m_socket)
        return 0;
    if (!socketHasInput(*m_socket, 0)) {
        if (!socketConnected(*m_socket))
            dropSocket();
        return 0;
    }
    int total = 0;
    while (!stopRequested) {
        const int wanted = (m_expectedLength == 0 ? kHeaderSize : m_expectedLength)
            - static_cast<int>(m_partialFrame.size());
        const QByteArray bytes = m_socket->read(std::min(wanted, kRelayReadMax));
        if (bytes.isEmpty())
            break;
        m_partialFrame.append(bytes);
        if (m_expectedLength == 0 && m_partialFrame.size() == kHeaderSize) {
            // A frame of length 0 carries no packet: the next header follows.
            m_frameType = m_partialFrame.at(0);
            m_expectedLength = (static_cast<quint8>(m_partialFrame.at(1)) << 8) | static_cast<quint8>(m_partialFrame.at(2));
            m_partialFrame.clear();
        } else if (m_expectedLength > 0 && m_partialFrame.size() == m_expectedLength) {
            m_owner->receiveQueue().append({m_frameType, m_partialFrame});
            m_partialFrame.clear();
            m_expectedLength = 0;
        }
        total += static_cast<int>(bytes.size());
        if (debugLogFlag())
            traceTraffic("  I:", bytes, false);
    }
    return total;
}

void NetworkThread_R::dropSocket()
{
    if (!m_socket)
        return;
    const bool wasConnected = connected.exchange(false);
    m_socket->abort();
    m_socket.reset();
    m_partialFrame.clear();
    m_expectedLength = 0;
    sendIdle = true;
    if (wasConnected)
        m_owner->reportLinkLost();
}
