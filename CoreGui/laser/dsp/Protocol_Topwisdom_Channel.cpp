// The command channel: keyed packets and their acknowledgement on datagram
// links. The controller's replies are plain.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/Connection.h"


namespace {

constexpr int kTopwisdomReplyWaitMs = 1000;

} // namespace

void Protocol_Topwisdom::applyKey(QByteArray& packet) const
{
    applyDspKey(packet, key);
}

bool Protocol_Topwisdom::readReply(QByteArray& reply, int length, int timeoutMs)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    return collectDspReply(*transport, reply, length, timeoutMs);
}

bool Protocol_Topwisdom::exchange(const QByteArray& maskedPacket, QByteArray& reply, int expectedLength)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    const int attempts = longWait ? 2 : 1;
    const int timeoutMs = longWait ? longReplyWaitMs : kTopwisdomReplyWaitMs;
    if (!isDspDatagramLink(*transport)) {
        transport->WaitForRoom(int(maskedPacket.size()) - 2);
        transport->Send(maskedPacket.mid(2));
        if (expectedLength <= 0)
            return true;
        return readReply(reply, expectedLength, timeoutMs * attempts);
    }
    reply.clear();
    transport->Receive(reply); // what waits from before belongs to no packet of ours
    reply.clear();
    return sendDspDatagram(*transport, maskedPacket, key, attempts,
                           [&] { return readReply(reply, expectedLength, timeoutMs) ? &reply : nullptr; });
}

QMap<quint16, qint32> Protocol_Topwisdom::registerRecords(const QByteArray& reply, const QList<quint16>& wanted) const
{
    return walkRegisterRecords(reply, replyHeaderOffset, kRegisterOpcode, wanted);
}
