#include "laser/dsp/DspKeyedPacket.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/Connection.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kRecordHeader = 4;
constexpr int kRecordLength = 9;
constexpr quint8 kRecordMarker = 0x01;

} // namespace

void xorDspBytes(QByteArray& bytes, quint8 key)
{
    for (char& byte : bytes)
        byte = char(quint8(byte) ^ key);
}

void applyDspKey(QByteArray& packet, quint8 key)
{
    if (packet.size() >= 2) {
        packet[0] = '\0';
        packet[1] = '\0';
    }
    xorDspBytes(packet, key);
}

bool dspAcknowledgementHolds(const QByteArray& reply, const QByteArray& maskedPacket, quint8 key)
{
    if (reply.size() < 4 || maskedPacket.size() < 3)
        return false;
    // A packet of one opcode byte (TopWisdom's pause) counts its missing fourth byte as 0.
    const quint8 low = maskedPacket.size() > 3 ? quint8(maskedPacket[3]) ^ key : 0;
    const quint16 sent = quint16(((quint8(maskedPacket[2]) ^ key) << 8) | low);
    const quint16 expected = quint16(sent + 1);
    return reply[0] == '\0' && reply[1] == '\0' && quint8(reply[2]) == (expected >> 8)
        && quint8(reply[3]) == (expected & 0xFF);
}

QMap<quint16, qint32> walkRegisterRecords(const QByteArray& reply, int offset, quint8 opcode,
                                          const QList<quint16>& wanted)
{
    QMap<quint16, qint32> found;
    qsizetype at = qMax(offset, 0);
    while (reply.size() - at >= kRecordHeader) {
        const quint16 reg = quint16((quint8(reply[at + 2]) << 8) | quint8(reply[at + 3]));
        const bool header = quint8(reply[at]) == opcode && quint8(reply[at + 1]) == kRecordMarker
            && wanted.contains(reg);
        if (header && reply.size() - at >= kRecordLength) {
            found.insert(reg, decodePacked32(reply, at + kRecordHeader));
            at += kRecordLength;
        } else {
            at += kRecordHeader;
        }
    }
    return found;
}

QList<QPair<quint16, qint32>> registerRecordList(const QByteArray& reply, int offset, quint8 opcode)
{
    QList<QPair<quint16, qint32>> records;
    qsizetype at = qMax(offset, 0);
    while (reply.size() - at >= kRecordHeader) {
        if (quint8(reply[at]) == opcode && quint8(reply[at + 1]) == kRecordMarker && reply.size() - at >= kRecordLength) {
            records.append({quint16((quint8(reply[at + 2]) << 8) | quint8(reply[at + 3])),
                            decodePacked32(reply, at + kRecordHeader)});
            at += kRecordLength;
        } else {
            at += kRecordHeader;
        }
    }
    return records;
}

bool isDspDatagramLink(const Connection& transport)
{
    return transport.GetKind() == ConnectionKind::UDP;
}

bool collectDspReply(Connection& transport, QByteArray& reply, int length, int timeoutMs)
{
    reply.clear();
    const bool datagram = isDspDatagramLink(transport);
    QElapsedTimer clock;
    clock.start();
    do {
        if (transport.Receive(reply)) {
            if (datagram)
                return true;
        } else {
            QThread::msleep(1);
        }
        // A datagram link always waits for its first datagram, the acknowledgement,
        // even where no reply bytes are expected.
    } while ((datagram || reply.size() < length) && clock.elapsed() < timeoutMs);
    return !reply.isEmpty() && (reply.size() == length || length >= kDspOpenEndedReplyLength);
}

bool sendDspDatagram(Connection& transport, const QByteArray& maskedPacket, quint8 key, int attempts,
                     const std::function<const QByteArray*()>& read)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        transport.Send(maskedPacket);
        const QByteArray* reply = read();
        if (!reply)
            continue;
        if (dspAcknowledgementHolds(*reply, maskedPacket, key))
            return true;
        qDebug() << "Comm received a non-ack - bad";
    }
    return false;
}
