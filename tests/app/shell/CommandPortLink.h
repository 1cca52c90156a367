#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

// The sending side of a command port test: a loopback socket that sends
// commands to the port and collects its answers, which the port sends back
// to this socket's own address and port.
class CommandPortLink
{
public:
    CommandPortLink() { EXPECT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0)); }

    quint16 localPort() const { return socket.localPort(); }

    // A loopback port that was free a moment ago.
    static quint16 freePort()
    {
        QUdpSocket probe;
        EXPECT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        return probe.localPort();
    }

    void send(const QByteArray& command, quint16 port)
    {
        EXPECT_EQ(socket.writeDatagram(command, QHostAddress(QHostAddress::LocalHost), port), command.size());
    }

    // The next answer, or "(none)" when none came.
    QByteArray answer()
    {
        if (!QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, 5000))
            return "(none)";
        return socket.receiveDatagram().data();
    }

    bool hasAnswer() { return socket.hasPendingDatagrams(); }

private:
    QUdpSocket socket;
};

// One request on the command port's local socket, answered while this thread
// serves the port's events: the answer line, or "(none)".
inline QByteArray askLocalSocket(const QString& path, const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return "(none)";
    socket.write(request + '\n');
    QByteArray reply;
    const bool ended = QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            return reply.contains('\n') || socket.state() == QLocalSocket::UnconnectedState;
        },
        5000);
    return ended && reply.contains('\n') ? reply.left(reply.indexOf('\n')) : QByteArray("(none)");
}
