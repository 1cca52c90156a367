#include "laser/transport/Connection_UDP.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A datagram transport and its peer, two sockets on 127.0.0.1.
class UdpTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
        localPort = freeUdpPort();
        transport.setPorts(localPort, peer.localPort());
        transport.setTarget(QStringLiteral("127.000.000.001"));
        ASSERT_TRUE(transport.Connect(2000));
    }

    void sendToTransport(const QByteArray& datagram)
    {
        peer.writeDatagram(datagram, QHostAddress::LocalHost, localPort);
    }

    QUdpSocket peer;
    quint16 localPort = 0;
    Connection_UDP transport;
};
} // namespace

TEST_F(UdpTransportTest, EverySendIsOneDatagram)
{
    EXPECT_EQ(transport.target().host(), "127.0.0.1");
    const QList<QByteArray> sent{"first", QByteArray(1000, 'x'), "third"};
    for (const QByteArray& datagram : sent)
        EXPECT_EQ(transport.Send(datagram), datagram.size());
    QList<QByteArray> received;
    while (received.size() < sent.size() && (peer.hasPendingDatagrams() || peer.waitForReadyRead(5000)))
        received.append(peer.receiveDatagram().data());
    EXPECT_EQ(received, sent);
}

TEST_F(UdpTransportTest, ReceiveTakesOneDatagramAndFlushInputDropsThePending)
{
    sendToTransport("one");
    sendToTransport("two");
    QByteArray bytes;
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "one");

    sendToTransport("stale");
    transport.FlushInput();
    sendToTransport("new");
    bytes.clear();
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "new");
}

TEST(UdpTransport, PortInUseDoesNotBindAndNothingIsSent)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0, QAbstractSocket::DontShareAddress));
    Connection_UDP transport;
    transport.setPorts(holder.localPort(), holder.localPort());
    transport.setTarget(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(transport.Connect(100));
    EXPECT_EQ(transport.Send(QByteArray("x")), 0);
    QByteArray bytes;
    EXPECT_FALSE(transport.Receive(bytes));
}
