// The two ring transports under a controller that sends more than a line
// can hold: a reply longer than the receive ring, or noise without a line end
// (a wrong baud rate, a board dumping binary). Read by lines, the transport
// drops what can never be a line and counts it; its I/O thread keeps writing
// (the abort byte goes out at once) and reading (the next reply comes).
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_TCP.h"

#include "NetworkPeers.h"
#include "PtyPair.h"
#include "PtyPeer.h"
#include "ReplyNoise.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 5000;

// A transport connected to its far end, which the test drives as the controller.
struct FloodedLink {
    std::unique_ptr<Connection> transport;
    int receiveRing = 0;
    std::function<bool(const QByteArray&)> controllerWrites;
    std::function<QByteArray(qsizetype)> controllerReads;
};

struct SerialLink {
    PtyPair pty;
    PtyPeer peer;

    bool connect(FloodedLink& link)
    {
        auto serial = std::make_unique<Connection_Serial_Async>();
        if (!pty.start() || !peer.open(pty.peerPath()))
            return false;
        serial->setPortSpec(pty.devicePath());
        serial->setEnableDtr(true); // no settling pause
        serial->setTextBased(true);
        if (!serial->Connect(kWaitMs))
            return false;
        link.transport = std::move(serial);
        link.receiveRing = Connection_Serial_Async::kReceiveRingSize;
        link.controllerWrites = [this](const QByteArray& bytes) { return peer.writeAll(bytes); };
        link.controllerReads = [this](qsizetype count) { return peer.readExactly(count); };
        return true;
    }
};

struct TcpLink {
    LoopbackServer server;
    std::unique_ptr<QTcpSocket> peer;

    bool connect(FloodedLink& link)
    {
        auto tcp = std::make_unique<Connection_TCP>();
        tcp->setPorts(server.port(), server.port());
        tcp->setTarget(QStringLiteral("127.0.0.1"));
        if (!tcp->Connect(kWaitMs) || !(peer = server.accept()))
            return false;
        link.transport = std::move(tcp);
        link.receiveRing = Connection_TCP::kReceiveRingSize;
        link.controllerWrites = [this](const QByteArray& bytes) {
            writeAll(*peer, bytes);
            return peer->bytesToWrite() == 0;
        };
        link.controllerReads = [this](qsizetype count) { return readBytes(*peer, count); };
        return true;
    }
};

enum class Flood { LongReply, Noise };

void floodThenStopThenReply(FloodedLink& link, Flood flood)
{
    Connection& transport = *link.transport;
    transport.setLineReplies(true);
    const qsizetype size = 2 * link.receiveRing;
    const QByteArray sent = flood == Flood::LongReply ? QByteArray(size, 'x') + "\r\n" : noiseWithoutLineEnds(size);
    ASSERT_TRUE(link.controllerWrites(sent));
    int dropped = 0;
    EXPECT_TRUE(waitUntil([&] { return (dropped += transport.takeDroppedReplyBytes(true).bytes) >= size; }, kWaitMs));
    EXPECT_EQ(dropped, size) << "the flood's bytes, each counted once";
    // Still writing: the abort byte reaches the controller.
    ASSERT_EQ(transport.Send(QByteArray(1, '\x18')), 1);
    EXPECT_EQ(link.controllerReads(1), QByteArray(1, '\x18'));
    // Still reading: the line after the flood comes whole.
    ASSERT_TRUE(link.controllerWrites("\r\nok\r\n"));
    QByteArray line;
    ASSERT_TRUE(waitUntil([&] { return transport.ReadLine(line); }, kWaitMs));
    EXPECT_EQ(line, "ok\r\n");
    EXPECT_FALSE(transport.takeDroppedReplyBytes(true).ongoing);
}

} // namespace

TEST(RingTransportFlood, DropsWhatNoLineHoldsAndKeepsWritingAndReading)
{
    for (const Flood flood : {Flood::LongReply, Flood::Noise}) {
        SCOPED_TRACE(flood == Flood::LongReply ? "a reply twice the receive ring" : "noise twice the receive ring");
        {
            SCOPED_TRACE("serial");
            SerialLink serial;
            FloodedLink link;
            ASSERT_TRUE(serial.connect(link));
            floodThenStopThenReply(link, flood);
            link.transport->ClosePort();
        }
        {
            SCOPED_TRACE("TCP");
            TcpLink tcp;
            FloodedLink link;
            ASSERT_TRUE(tcp.connect(link));
            floodThenStopThenReply(link, flood);
            link.transport->ClosePort();
        }
    }
}
