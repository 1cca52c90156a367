#include "laser/transport/Connection_TCP_Relay.h"
#include "NetworkPeers.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {
QByteArray frame(char type, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(type);
    bytes.append(static_cast<char>(payload.size() >> 8));
    bytes.append(static_cast<char>(payload.size() & 0xFF));
    return bytes + payload;
}

// A relay transport connected to a fake bridge on 127.0.0.1.
class RelayTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        transport.setPorts(bridge.port(), bridge.port());
        transport.setTarget(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(transport.Connect(5000));
        peer = bridge.accept();
        ASSERT_TRUE(peer);
    }

    // Writes the pieces as separate segments, pausing so the transport reads them one by one.
    void writeSegments(const QList<QByteArray>& pieces)
    {
        for (const QByteArray& piece : pieces) {
            writeAll(*peer, piece);
            QThread::msleep(30);
        }
    }

    QByteArray nextPacket()
    {
        QByteArray packet;
        waitUntil([&] { return transport.Receive(packet); });
        return packet;
    }

    LoopbackServer bridge;
    Connection_TCP_Relay transport;
    std::unique_ptr<QTcpSocket> peer;
};
} // namespace

TEST_F(RelayTransportTest, SendFramesThePayloadAsOneDataPacket)
{
    const QByteArray payload(300, '\x5a');
    EXPECT_EQ(transport.Send(payload), 300);
    const QByteArray wire = readBytes(*peer, 303);
    ASSERT_EQ(wire.size(), 303);
    EXPECT_EQ(wire.left(3), QByteArray::fromHex("4c012c"));
    EXPECT_EQ(wire.mid(3), payload);

    const QByteArray largest(Connection_TCP_Relay::kMaxPayload, 'x');
    EXPECT_EQ(transport.Send(largest), largest.size());
    EXPECT_EQ(readBytes(*peer, 3 + largest.size()), frame('L', largest));
}

TEST_F(RelayTransportTest, PayloadOverTheFrameLimitIsRefused)
{
    const QByteArray tooLong(Connection_TCP_Relay::kMaxPayload + 1, 'x');
    EXPECT_EQ(transport.Send(tooLong), 0);
    EXPECT_EQ(transport.Send(QByteArray("ok")), 2);
    // Nothing of the refused payload went out: the next frame is the short one.
    EXPECT_EQ(readBytes(*peer, 5), frame('L', "ok"));
}

TEST_F(RelayTransportTest, FramesSplitAcrossSegmentsAndEmptyFramesAreRead)
{
    const QByteArray payload(700, 'p');
    const QByteArray whole = frame('R', payload);
    writeSegments({whole.left(2), whole.mid(2, 200), whole.mid(202)});
    EXPECT_EQ(nextPacket(), payload);

    // An empty frame carries no packet; the frame after it arrives intact.
    writeSegments({frame('R', {}) + frame('R', "AB").left(4), frame('R', "AB").mid(4)});
    EXPECT_EQ(nextPacket(), "AB");
    QByteArray more;
    EXPECT_FALSE(transport.Receive(more));

    // Two packets in one segment come one per call.
    writeAll(*peer, frame('R', "one") + frame('R', "two"));
    EXPECT_EQ(nextPacket(), "one");
    EXPECT_EQ(nextPacket(), "two");
}

TEST_F(RelayTransportTest, DropEmptiesTheQueueCountsTheLossAndRefusesSends)
{
    bridge.stopListening(); // the bridge goes away for good
    peer->abort();
    ASSERT_TRUE(waitUntil([&] { return transport.linkLossCount() == 1; }));
    EXPECT_EQ(transport.Send(QByteArray("late")), 0) << "a bridge that is away takes nothing";
    EXPECT_TRUE(transport.sendQueue().isEmpty());
    transport.Disconnect();
    EXPECT_FALSE(transport.IsConnected());
}

TEST(RelayTransport, ClosedPortSetsBridgeMissingAndConnectReturnsAtOnce)
{
    Connection_TCP_Relay transport;
    const quint16 port = closedLoopbackPort();
    transport.setPorts(port, port);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(transport.Connect(60000));
    EXPECT_LT(clock.elapsed(), 30000) << "Connect waited although the bridge was found missing";
    EXPECT_TRUE(transport.bridgeMissing());
    EXPECT_EQ(transport.Send(QByteArray("x")), 0);
    transport.ClosePort();
    EXPECT_FALSE(transport.bridgeMissing()) << "no thread, no verdict";
}
