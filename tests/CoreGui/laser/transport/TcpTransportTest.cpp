#include "laser/transport/Connection_TCP.h"
#include "NetworkPeers.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <thread>

namespace {
// A TCP transport aimed at a loopback server, as the main window sets it up.
class TcpTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        transport.setPorts(server.port(), server.port());
        transport.setTarget(QStringLiteral("127.0.0.1"));
    }

    std::unique_ptr<QTcpSocket> connectPeer()
    {
        if (!transport.Connect(5000))
            return nullptr;
        return server.accept();
    }

    // Sends everything, waiting for room as a streaming driver does.
    bool sendAll(const QByteArray& data)
    {
        qsizetype sent = 0;
        int idleRounds = 0;
        while (sent < data.size() && idleRounds < 100) {
            const int piece = static_cast<int>(std::min<qsizetype>(data.size() - sent, 4096));
            transport.WaitForRoom(piece);
            const qint64 k = transport.Send(data.constData() + sent, piece);
            idleRounds = k > 0 ? 0 : idleRounds + 1;
            sent += k;
        }
        return sent == data.size();
    }

    LoopbackServer server;
    Connection_TCP transport;
};

QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(69);
    for (char& c : data)
        c = static_cast<char>(generator.bounded(256));
    return data;
}
} // namespace

TEST_F(TcpTransportTest, MegabyteArrivesIntactAndRepliesComeAsLines)
{
    auto peer = connectPeer();
    ASSERT_TRUE(peer);
    EXPECT_TRUE(transport.IsConnected());

    const QByteArray data = randomBytes(1024 * 1024);
    bool allSent = false;
    std::thread sender([&] { allSent = sendAll(data); });
    const QByteArray received = readBytes(*peer, data.size());
    sender.join();
    EXPECT_TRUE(allSent);
    ASSERT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data);

    writeAll(*peer, "ok\r\nerror:9\n");
    QByteArray line;
    ASSERT_TRUE(waitUntil([&] { return transport.ReadLine(line); }));
    EXPECT_EQ(line, "ok\r\n");
    ASSERT_TRUE(waitUntil([&] { return transport.ReadLine(line); }));
    EXPECT_EQ(line, "error:9\n");
    EXPECT_EQ(transport.linkLossCount(), 0);
}

TEST_F(TcpTransportTest, DroppedConnectionCountsALossAndTheNextGetsNoStaleBytes)
{
    auto first = connectPeer();
    ASSERT_TRUE(first);
    // The peer stops reading: the kernel buffers and then the send ring fill up,
    // so bytes are still queued when the connection drops.
    first->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    const QByteArray stale(4096, 'S');
    const auto ringFull = [&] {
        for (int i = 0; i < 256; ++i) {
            if (transport.Send(stale) == 0)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(ringFull, 60000));

    first->abort();
    ASSERT_TRUE(waitUntil([&] { return transport.linkLossCount() == 1; }));
    auto second = server.accept();
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return transport.IsConnected(); }));

    EXPECT_EQ(transport.Send(QByteArray("fresh\n")), 6);
    EXPECT_EQ(readBytes(*second, 6), "fresh\n");
    EXPECT_FALSE(second->waitForReadyRead(200)) << second->readAll().left(16).constData();
    EXPECT_EQ(transport.linkLossCount(), 1);
}

TEST_F(TcpTransportTest, ClosePortJoinsTheThreadAndClosesTheSocket)
{
    auto peer = connectPeer();
    ASSERT_TRUE(peer);
    transport.ClosePort();
    EXPECT_FALSE(transport.IsConnected());
    // The thread closed its socket before it ended: the peer sees the close.
    EXPECT_TRUE(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(5000));
    // Closing a closed transport and opening it again work.
    transport.ClosePort();
    auto again = connectPeer();
    EXPECT_TRUE(again);
}

TEST(TcpTransport, NothingListeningStaysDisconnected)
{
    Connection_TCP transport;
    const quint16 port = closedLoopbackPort();
    transport.setPorts(port, port);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(transport.Connect(300));
    EXPECT_EQ(transport.linkLossCount(), 0) << "a link that never came up is not lost";
    transport.ClosePort();
}
