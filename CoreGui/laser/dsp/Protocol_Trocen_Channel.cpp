// The command channel: keyed packets, their acknowledgement on datagram
// links, and the replies, which the controller masks with the key too.
#include "laser/dsp/Protocol_Trocen.h"

#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/Connection.h"


namespace {

constexpr int kTrocenReplyWaitMs = 1000;
constexpr int kTrocenStreamReplyWaitMs = 500;

} // namespace

void Protocol_Trocen::applyKey(QByteArray& packet) const
{
    applyDspKey(packet, key);
}

int Protocol_Trocen::decodeReply(QByteArray& reply) const
{
    xorDspBytes(reply, key);
    return int(reply.size());
}

bool Protocol_Trocen::readReply(QByteArray& reply, int length, int timeoutMs)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    // Decoded whatever the outcome: callers look at what came.
    const bool complete = collectDspReply(*transport, reply, length, timeoutMs);
    decodeReply(reply);
    return complete;
}

bool Protocol_Trocen::exchange(const QByteArray& maskedPacket, QByteArray& reply, int expectedLength)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    if (!isDspDatagramLink(*transport)) {
        transport->WaitForRoom(int(maskedPacket.size()) - 2);
        transport->Send(maskedPacket.mid(2));
        // Stream replies carry no acknowledgement: the lengths callers give count one.
        if (expectedLength - kAcknowledgementLength <= 0)
            return true;
        return readReply(reply, expectedLength - kAcknowledgementLength, kTrocenStreamReplyWaitMs);
    }
    QByteArray stale;
    while (transport->Receive(stale))
        stale.clear();
    const int attempts = longWait ? 2 : 1;
    const int timeoutMs = longWait ? networkTimeout : kTrocenReplyWaitMs;
    reply.clear();
    return sendDspDatagram(*transport, maskedPacket, key, attempts,
                           [&] { return readReply(reply, expectedLength, timeoutMs) ? &reply : nullptr; });
}

bool Protocol_Trocen::exchangeAck(QByteArray packet)
{
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kAcknowledgementLength);
}

QMap<quint16, qint32> Protocol_Trocen::registerRecords(const QByteArray& reply, const QList<quint16>& wanted) const
{
    return walkRegisterRecords(reply, replyHeaderOffset, kRegisterOpcode, wanted);
}
