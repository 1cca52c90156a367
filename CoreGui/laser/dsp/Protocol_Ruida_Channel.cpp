// The command channel: scrambled packets, their acknowledgements, register
// reads and writes, and the probe that finds the scramble magic.
#include "laser/dsp/Protocol_Ruida.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_TCP_Packet.h"
#include "laser/transport/Connection_TCP_Relay.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <array>

namespace {

constexpr int kAckWaitMs = 1000;
constexpr int kLongCaptureWaitMs = 5000;
constexpr int kSerialDrainMs = 500;
constexpr int kReplyWaitMs = 800;
constexpr int kNetworkQueryWaitMs = 300;
constexpr int kSerialQueryWaitMs = 100;
constexpr int kPollMs = 1;
// The relay acknowledges packets of this size and more by itself.
constexpr int kRelaySelfAckedSize = 501;
constexpr int kProbeTries = 12;
constexpr int kSilentNetworkTries = 2;

constexpr quint16 kStatusRegister = 0x0400;
constexpr quint8 kRegisterRead = 0x00;
constexpr quint8 kRegisterWrite = 0x01;
constexpr quint8 kRegisterCommand = 0xDA;
constexpr quint8 kMoveCommand = 0xD9;

// The magics the controllers use, in the order the probe tries them.
constexpr std::array<quint8, kProbeTries> kMagicCandidates{0x88, 0x33, 0x13, 0x11, 0x22, 0x83,
                                                            0x77, 0x76, 0x10, 0x38, 0x75, 0x60};

bool sendsWithoutAck(const Connection& transport)
{
    const ConnectionKind kind = transport.GetKind();
    return kind == ConnectionKind::Serial || kind == ConnectionKind::CDM;
}

bool isPacketTcp(const Connection& transport)
{
    return transport.GetKind() == ConnectionKind::TCP_Packet;
}

void pollPause()
{
    QThread::msleep(kPollMs);
}

QByteArray command16(quint16 command)
{
    QByteArray bytes;
    appendBigEndian16(bytes, command);
    return bytes;
}

// How the controller's answer to a read of the register starts: DA 01 hi lo.
QByteArray registerReplyStart(quint16 reg)
{
    QByteArray start;
    start.append(char(kRegisterCommand)).append(char(kRegisterWrite));
    appendBigEndian16(start, reg);
    return start;
}

} // namespace

QByteArray Protocol_Ruida::makePacket(const QByteArray& command) const
{
    QByteArray packet(2, '\0');
    packet.append(command);
    codec.scramblePacket(packet);
    return packet;
}

bool Protocol_Ruida::sendPacket(const QByteArray& packet)
{
    return sendScrambled(packet, Wait::Acknowledgement, nullptr);
}

bool Protocol_Ruida::sendPacketCapture(const QByteArray& packet, quint8& firstByte)
{
    return sendScrambled(packet, Wait::Capture, &firstByte);
}

void Protocol_Ruida::writePacketUnacknowledged(const QByteArray& packet)
{
    Connection* transport = connection.load();
    if (!transport || !transport->IsConnected())
        return;
    transport->Send(sendsWithoutAck(*transport) || isPacketTcp(*transport) ? packet.mid(2) : packet);
}

bool Protocol_Ruida::sendScrambled(const QByteArray& packet, Wait wait, quint8* firstByte)
{
    Connection* transport = connection.load();
    if (!transport || !transport->IsConnected())
        return false;
    // Serial links carry the bare command bytes and are not acknowledged.
    if (sendsWithoutAck(*transport)) {
        const QByteArray bare = packet.mid(2);
        transport->WaitForRoom(int(bare.size()));
        transport->Send(bare);
        transport->Drain(kSerialDrainMs);
        return true;
    }
    transport->FlushInput();
    int timeoutMs = kAckWaitMs;
    if (longAckWait)
        timeoutMs = wait == Wait::Capture ? kLongCaptureWaitMs : networkTimeout;
    transport->Send(isPacketTcp(*transport) ? packet.mid(2) : packet);
    transport->Drain(timeoutMs);
    if (transport->GetKind() == ConnectionKind::TCP_Relay && packet.size() >= kRelaySelfAckedSize) {
        if (firstByte)
            *firstByte = codec.ackByte();
        return true;
    }
    return awaitAcknowledgement(wait, timeoutMs, firstByte);
}

bool Protocol_Ruida::awaitAcknowledgement(Wait wait, int timeoutMs, quint8* firstByte)
{
    Connection* transport = connection.load();
    const quint8 ack = codec.ackByte();
    const qint64 started = waitClock();
    while (waitClock() - started < timeoutMs) {
        if (auto* packets = dynamic_cast<Connection_TCP_Packet*>(transport)) {
            char byte = 0;
            if (packets->ReadByte(byte)) {
                if (firstByte)
                    *firstByte = quint8(byte);
                if (quint8(byte) == ack)
                    return true;
                qDebug() << "Comm received a non-ack - bad";
                return false;
            }
        } else {
            QByteArray arrival;
            if (transport->Receive(arrival) && !arrival.isEmpty()) {
                if (firstByte)
                    *firstByte = quint8(arrival[0]);
                if (arrival.size() == 1 && quint8(arrival[0]) == ack)
                    return true;
                qDebug() << "Comm received a non-ack - bad";
                if (wait == Wait::Capture)
                    return false;
            }
        }
        pollPause();
    }
    return false;
}

// Network transports deliver a reply as one arrival; the others as a stream,
// gathered until `complete` says it is whole. The controller answers in order
// and names the request an answer belongs to only by the answer's start, so an
// answer that came after its own wait ran out would be taken for the next
// request's: whatever does not start as this request's answer is dropped.
bool Protocol_Ruida::gatherReply(QByteArray& reply, int timeoutMs, const QByteArray& start,
                                 const std::function<bool(const QByteArray&)>& complete)
{
    Connection* transport = connection.load();
    reply.clear();
    if (!transport)
        return false;
    const bool network = isNetworkConnection(transport);
    QByteArray scrambledStart = start;
    for (char& byte : scrambledStart)
        byte = char(codec.encodeByte(quint8(byte)));
    const qint64 started = waitClock();
    while (waitClock() - started < timeoutMs) {
        if (transport->Receive(reply))
            dropLateReplies(reply, scrambledStart, network);
        if (network ? !reply.isEmpty() : complete(reply))
            break;
        pollPause();
    }
    // What is left of a late answer without this one after it is no answer either.
    if (reply.isEmpty() || !reply.startsWith(scrambledStart))
        return false;
    codec.unscramble(reply);
    return true;
}

void Protocol_Ruida::dropLateReplies(QByteArray& arrived, const QByteArray& start, bool network) const
{
    if (start.isEmpty() || arrived.startsWith(start))
        return;
    qsizetype from = arrived.indexOf(start);
    if (network)
        from = arrived.size(); // one arrival is one reply
    else if (from < 0) // keep what may be the first bytes of the start
        from = std::max<qsizetype>(0, arrived.size() - start.size() + 1);
    if (from == 0)
        return;
    qDebug() << "Dropped" << from << "bytes of an earlier request's late answer";
    arrived.remove(0, from);
}

bool Protocol_Ruida::receiveReply(QByteArray& reply, int length, int timeoutMs, const QByteArray& start)
{
    if (!gatherReply(reply, timeoutMs, start, [length](const QByteArray& r) { return r.size() >= length; }))
        return false;
    // A network reply shorter than asked has no value to read: a failed read.
    return isNetworkConnection(connection.load()) ? reply.size() >= length : reply.size() == length;
}

bool Protocol_Ruida::readReply(QByteArray& reply, quint16 reg)
{
    return receiveReply(reply, kReplyLength, kReplyWaitMs, registerReplyStart(reg));
}

bool Protocol_Ruida::readReplyText(QByteArray& reply, const QByteArray& start)
{
    const char scrambledEnd = char(codec.encodeByte(0));
    if (!gatherReply(reply, kReplyWaitMs, start,
                     [scrambledEnd](const QByteArray& r) { return r.size() >= 4 && r.endsWith(scrambledEnd); }))
        return false;
    return isNetworkConnection(connection.load()) || reply.endsWith('\0');
}

bool Protocol_Ruida::requestRegister(quint16 reg)
{
    QByteArray command;
    command.append(char(kRegisterCommand)).append(char(kRegisterRead));
    appendBigEndian16(command, reg);
    return sendPacket(makePacket(command));
}

bool Protocol_Ruida::readRegister(quint16 reg, qint32* value)
{
    QByteArray reply;
    if (!requestRegister(reg) || !readReply(reply, reg))
        return false;
    if (value)
        *value = decodePacked32(reply, 4);
    return true;
}

bool Protocol_Ruida::readRegisterText(quint16 reg, QByteArray& text)
{
    return requestRegister(reg) && readReplyText(text, registerReplyStart(reg));
}

bool Protocol_Ruida::queryRegister(quint16 reg, QByteArray& reply, int length, quint8& firstByte)
{
    reply.clear();
    QByteArray command;
    command.append(char(kRegisterCommand)).append(char(kRegisterRead));
    appendBigEndian16(command, reg);
    if (!sendPacketCapture(makePacket(command), firstByte))
        return false;
    const int waitMs = isNetworkConnection(connection.load()) ? kNetworkQueryWaitMs : kSerialQueryWaitMs;
    return receiveReply(reply, length, waitMs, registerReplyStart(reg));
}

bool Protocol_Ruida::writeRegister(quint16 reg, qint32 value)
{
    QByteArray command;
    command.append(char(kRegisterCommand)).append(char(kRegisterWrite));
    appendBigEndian16(command, reg);
    appendPacked32(command, value);
    appendPacked32(command, value);
    return sendPacket(makePacket(command));
}

bool Protocol_Ruida::sendCommand(quint16 command)
{
    return sendPacket(makePacket(command16(command)));
}

bool Protocol_Ruida::sendCommand14(quint16 command, int value)
{
    QByteArray bytes = command16(command);
    appendPacked14(bytes, value);
    return sendPacket(makePacket(bytes));
}

bool Protocol_Ruida::sendCommand32(quint16 command, qint32 value)
{
    QByteArray bytes = command16(command);
    appendPacked32(bytes, value);
    return sendPacket(makePacket(bytes));
}

bool Protocol_Ruida::sendMoveAxis(quint16 axisCode, qint32 micrometres)
{
    QByteArray bytes(1, char(kMoveCommand));
    appendBigEndian16(bytes, axisCode);
    appendPacked32(bytes, micrometres);
    return sendPacket(makePacket(bytes));
}

bool Protocol_Ruida::sendMoveXY(quint16 axisCode, qint32 x, qint32 y)
{
    QByteArray bytes(1, char(kMoveCommand));
    appendBigEndian16(bytes, axisCode);
    appendPacked32(bytes, x);
    appendPacked32(bytes, y);
    return sendPacket(makePacket(bytes));
}

void Protocol_Ruida::setMagicIndex(int index)
{
    magicIndex = index;
    codec.setMagic(kMagicCandidates[size_t(index)]);
}

bool Protocol_Ruida::probeMagic()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    const qint64 started = waitClock();
    Connection* transport = connection.load();
    if (!transport || !transport->IsConnected())
        return false;
    const bool network = isNetworkConnection(transport);
    int maxTries = probeMagicPending ? kProbeTries : 1;
    QByteArray reply;
    quint8 firstByte = 0;
    // A controller acknowledges even a packet it cannot read, in its own
    // scramble: the acknowledgement's byte gives the magic away.
    if (probeMagicPending && network) {
        qDebug() << "Sending initial test query";
        setMagicIndex(magicIndex);
        if (queryRegister(kHardwareIdRegister, reply, kReplyLength, firstByte)) {
            probeMagicPending = false;
            maxTries = 0; // the magic answered: one confirming try
        } else if (firstByte != 0) {
            const int found = RuidaCodec::magicFor(firstByte, RuidaCodec::plainAck);
            qDebug().noquote() << QStringLiteral("Found magic: %1 (0x%2)").arg(found).arg(found, 0, 16);
            const auto* at = std::find(kMagicCandidates.begin(), kMagicCandidates.end(), quint8(found));
            if (at != kMagicCandidates.end())
                magicIndex = int(at - kMagicCandidates.begin());
        }
    }
    for (int t = 0; t < kProbeTries && t <= maxTries; ++t) {
        qDebug() << "Checking key" << magicIndex;
        setMagicIndex(magicIndex);
        firstByte = 0;
        if (queryRegister(kHardwareIdRegister, reply, kReplyLength, firstByte)) {
            probeMagicPending = false;
            const bool known = identify(decodePacked32(reply, 4));
            // The controller answers again: a stop it may have missed goes first.
            settleOwedStop([this] { sendStopPacket(); }, [this] { return controllerAtRest(); });
            return known;
        }
        if (reply.isEmpty() && network && (t >= kSilentNetworkTries || waitClock() - started > networkTimeout))
            break;
        if (probeMagicPending)
            magicIndex = (magicIndex + 1) % kProbeTries;
    }
    ready = false;
    codec.setMagic(RuidaCodec::defaultMagic);
    return false;
}

bool Protocol_Ruida::readStatusWord(qint32& status)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    return readRegister(kHardwareIdRegister) && readRegister(kStatusRegister, &status);
}

bool Protocol_Ruida::readStatus(qint32& status)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!readStatusWord(status))
        return false;
    for (const quint16 reg : {0x0026, 0x0036, 0x0021, 0x0031}) {
        if (!readRegister(reg))
            return false;
    }
    return true;
}

bool Protocol_Ruida::checkIdle()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 status = 0;
    if (!probeMagic() || !readStatusWord(status))
        return false;
    constexpr qint32 kJobRunning = 0x1;
    if (status & kJobRunning)
        return false;
    return probeMagic();
}
