#include "laser/transport/Connection_TCP_Packet.h"
#include "NetworkPeers.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

namespace {
class TcpPacketTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        transport.setPorts(server.port(), server.port());
        transport.setTarget(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(transport.Connect(5000));
        peer = server.accept();
        ASSERT_TRUE(peer);
    }

    LoopbackServer server;
    Connection_TCP_Packet transport;
    std::unique_ptr<QTcpSocket> peer;
};
} // namespace

TEST_F(TcpPacketTransportTest, ReadByteTakesAPacketByteByByte)
{
    writeAll(*peer, "ABC");
    QByteArray taken;
    char byte = 0;
    ASSERT_TRUE(waitUntil([&] { return transport.ReadByte(byte); }));
    taken.append(byte);
    ASSERT_TRUE(transport.ReadByte(byte));
    taken.append(byte);
    ASSERT_TRUE(transport.ReadByte(byte));
    taken.append(byte);
    EXPECT_EQ(taken, "ABC");
    EXPECT_FALSE(transport.ReadByte(byte)) << "the packet is used up";
}

TEST_F(TcpPacketTransportTest, SendAndReceiveWholeArrivals)
{
    EXPECT_EQ(transport.Send(QByteArray("\xd7\x01", 2)), 2);
    EXPECT_EQ(readBytes(*peer, 2), QByteArray("\xd7\x01", 2));

    writeAll(*peer, "reply");
    QByteArray bytes = "old content";
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "reply") << "Receive replaces the caller's bytes";

    writeAll(*peer, "second");
    ASSERT_TRUE(waitUntil([&] { return transport.Receive(bytes); }));
    EXPECT_EQ(bytes, "second");
    EXPECT_FALSE(transport.Receive(bytes));
}

TEST(TcpPacketTransport, ClosedPortFailsWithoutCrashing)
{
    Connection_TCP_Packet transport;
    const quint16 port = closedLoopbackPort();
    transport.setPorts(port, port);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(transport.Connect(1000));
    transport.ClosePort();
    EXPECT_FALSE(transport.IsConnected());
    EXPECT_EQ(transport.Send(QByteArray("x")), -1);
    QByteArray bytes;
    EXPECT_FALSE(transport.Receive(bytes));
}
