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

// Only the device's answers count: datagrams from another port of its
// address or from another address are dropped, whatever they say.
TEST_F(UdpTransportTest, OnlyDatagramsFromTheDevicesAddressAndPortAreReceived)
{
    QUdpSocket otherPort;
    ASSERT_TRUE(otherPort.bind(QHostAddress::LocalHost, 0));
    QUdpSocket otherAddress;
    ASSERT_TRUE(otherAddress.bind(QHostAddress("127.0.0.2"), 0));
    otherPort.writeDatagram("forged 1", QHostAddress::LocalHost, localPort);
    otherAddress.writeDatagram("forged 2", QHostAddress::LocalHost, localPort);
    sendToTransport("answer");
    QByteArray bytes;
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "answer");
    EXPECT_FALSE(transport.Receive(bytes));
}

// Bound to the interface that reaches the device, here 127.0.0.1: the port
// is not open on other addresses of this computer.
TEST_F(UdpTransportTest, ItListensOnlyOnTheInterfaceThatReachesTheDevice)
{
    peer.writeDatagram("to another address", QHostAddress("127.0.0.2"), localPort);
    sendToTransport("to the bound address");
    QByteArray bytes;
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "to the bound address");
    EXPECT_FALSE(transport.Receive(bytes));
    QUdpSocket elsewhere;
    EXPECT_TRUE(elsewhere.bind(QHostAddress("127.0.0.2"), localPort)) << "the port is taken on every address";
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
