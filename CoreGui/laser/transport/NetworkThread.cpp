#include "laser/transport/NetworkThread.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/ByteRing.h"
#include "laser/transport/Connection_TCP.h"
#include "laser/transport/ReceivedBytes.h"

#include <QDebug>
#include <QTcpSocket>

#include <algorithm>

namespace {
constexpr int kConnectWaitMs = 1500;
constexpr int kRetryMs = 100;
constexpr int kWriteChunk = 256;
constexpr qint64 kSocketBacklog = 8192;
constexpr int kReadMax = 1024;
constexpr int kIdleSleepMs = 2;
} // namespace

bool socketConnected(const QTcpSocket& socket)
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

bool writeToSocket(QTcpSocket& socket, const char* bytes, qint64 length)
{
    qint64 written = 0;
    while (written < length) {
        const qint64 k = socket.write(bytes + written, length - written);
        if (k < 0)
            break;
        written += k;
        socket.waitForBytesWritten(1);
        if (!socketConnected(socket)) {
            qDebug().noquote() << "Socket write error:" << socket.errorString();
            return false;
        }
    }
    return true;
}

bool socketHasInput(QTcpSocket& socket, int waitMs)
{
    if (socket.bytesAvailable() > 0)
        return true;
    return socketConnected(socket) && socket.waitForReadyRead(waitMs);
}

NetworkThread::NetworkThread(Connection_TCP* owner, ByteRing* receiveRing, ByteRing* sendRing)
    : m_owner(owner), m_receiveRing(receiveRing), m_sendRing(sendRing)
{
}

NetworkThread::~NetworkThread() = default;

void NetworkThread::run()
{
    m_transfer.resize(static_cast<size_t>(std::max(m_receiveRing->capacity(), m_sendRing->capacity())));
    while (!stopRequested) {
        if (!m_socket && !connectSocket()) {
            QThread::msleep(kRetryMs);
            continue;
        }
        // Without an event loop the socket's own buffer moves only when asked.
        if (m_socket->bytesToWrite() > 0)
            m_socket->flush();
        const int queued = m_sendRing->count();
        if (queued > 0)
            writeQueued(queued);
        // While more waits to go out, look for input without waiting for it.
        const int received = readSocket(m_sendRing->count() > 0 ? 0 : 1);
        if (queued == 0 && received == 0)
            QThread::msleep(kIdleSleepMs);
    }
    if (m_socket) {
        m_socket->close();
        m_socket.reset();
    }
    connected = false;
}

bool NetworkThread::connectSocket()
{
    connected = false;
    m_socket = std::make_unique<QTcpSocket>();
    const NetworkTarget& target = m_owner->target();
    m_socket->connectToHost(target.host(), target.remotePort(), QIODevice::ReadWrite);
    connected = !stopRequested && m_socket->waitForConnected(kConnectWaitMs);
    if (!connected)
        m_socket.reset();
    return connected;
}

void NetworkThread::writeQueued(int queued)
{
    if (m_socket->bytesToWrite() >= kSocketBacklog) {
        m_socket->waitForBytesWritten(1);
        return;
    }
    const int taken = m_sendRing->read(m_transfer.data(), std::min(queued, kWriteChunk));
    if (!writeToSocket(*m_socket, m_transfer.data(), taken)) {
        dropSocket();
        return;
    }
    if (debugLogFlag())
        traceTraffic("O:", QByteArray(m_transfer.data(), taken), false);
}

int NetworkThread::readSocket(int waitMs)
{
    if (!m_socket)
        return 0;
    if (!socketHasInput(*m_socket, waitMs)) {
        if (!socketConnected(*m_socket))
            dropSocket();
        return 0;
    }
    // Takes only what the ring takes: with the ring full the bytes stay in
    // the socket until the reader makes room (only this thread fills the ring).
    int total = 0;
    while (!stopRequested) {
        const int taken = moveReceivedBytes(*m_socket, *m_receiveRing, m_transfer.data(), kReadMax);
        if (taken == 0)
            break;
        if (debugLogFlag())
            traceTraffic("  I:", QByteArray(m_transfer.data(), taken), false);
        total += taken;
    }
    return total;
}

void NetworkThread::dropSocket()
{
    if (!m_socket)
        return;
    const bool wasConnected = connected.exchange(false);
    m_socket->abort();
    m_socket.reset();
    if (wasConnected)
        m_owner->reportLinkLost();
}
