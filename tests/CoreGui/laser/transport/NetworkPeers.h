#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>

// The far end of a network transport, on 127.0.0.1, driven with blocking
// waits from the test's thread (no event loop needed).
class LoopbackServer
{
public:
    LoopbackServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    void stopListening() { m_server.close(); }

    // The next connection, or null after the wait.
    std::unique_ptr<QTcpSocket> accept(int timeoutMs = 5000)
    {
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(timeoutMs))
            return nullptr;
        return std::unique_ptr<QTcpSocket>(m_server.nextPendingConnection());
    }

private:
    QTcpServer m_server;
};

// Reads from the socket until `count` bytes came or no byte came for the wait.
inline QByteArray readBytes(QTcpSocket& socket, qsizetype count, int idleTimeoutMs = 5000)
{
    QByteArray data;
    while (data.size() < count) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(idleTimeoutMs))
            break;
        data.append(socket.read(count - data.size()));
    }
    return data;
}

inline void writeAll(QTcpSocket& socket, const QByteArray& bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
    }
}

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
