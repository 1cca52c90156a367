// The register queries more than one operation needs: the work area for the
// device discovery, the firmware flag, the machine status and the origin mode.
#include "laser/dsp/Protocol_Trocen.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/Connection.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/ConnectionLock.h"

namespace {

constexpr quint16 kStatusRegister = 0x0400;
constexpr quint16 kJobStatusRegister = 0x0651;
constexpr quint16 kOriginModeRegister = 0x0579;
constexpr quint16 kFirmwareRegister = 0x076D;
constexpr qint32 kNewFirmwareMark = 0xAAAA;
constexpr int kOneRecordReply = 4 + 9;
constexpr int kTwoRecordReply = 4 + 2 * 9;

} // namespace

QByteArray Protocol_Trocen::registerQuery(const QList<quint16>& registers) const
{
    QByteArray packet = QByteArray::fromHex("00000001");
    for (const quint16 reg : registers) {
        packet.append(char(kRegisterOpcode)).append('\0');
        appendBigEndian16(packet, reg);
    }
    applyKey(packet);
    return packet;
}

bool Protocol_Trocen::readWorkArea()
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    if (!transport->IsConnected())
        return false;
    QByteArray reply;
    if (!exchange(registerQuery({kDspWidthRegister, kDspHeightRegister}), reply, kTwoRecordReply))
        return false;
    const QMap<quint16, qint32> found = registerRecords(reply, {kDspWidthRegister, kDspHeightRegister});
    if (found.contains(kDspWidthRegister))
        reportedTravelX = float(found.value(kDspWidthRegister)) / 1000.0f;
    if (!found.contains(kDspHeightRegister))
        return false;
    reportedTravelY = float(found.value(kDspHeightRegister)) / 1000.0f;
    return true;
}

bool Protocol_Trocen::queryNewFirmware(bool& isNew)
{
    Connection* transport = connection.load();
    if (!transport || !transport->IsConnected())
        return false;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    isNew = false;
    QByteArray reply;
    exchange(registerQuery({kFirmwareRegister}), reply, kOneRecordReply);
    const QMap<quint16, qint32> found = registerRecords(reply, {kFirmwareRegister});
    if (!found.contains(kFirmwareRegister))
        return false;
    isNew = found.value(kFirmwareRegister) == kNewFirmwareMark;
    return true;
}

bool Protocol_Trocen::readMachineStatus(int& status)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    QByteArray reply;
    if (!exchange(registerQuery({kStatusRegister, kJobStatusRegister}), reply, kTwoRecordReply))
        return false;
    // Both records stand in their place, the status first.
    const QByteArray statusHeader = QByteArray::fromHex("d7010400");
    const QByteArray jobHeader = QByteArray::fromHex("d7010651");
    const int at = replyHeaderOffset;
    if (reply.mid(at, 4) != statusHeader || reply.mid(at + kRecordLength, 4) != jobHeader
        || reply.size() < at + 2 * kRecordLength)
        return false;
    const qint32 machine = decodePacked32(reply, at + 4);
    const qint32 job = decodePacked32(reply, at + kRecordLength + 4);
    status = job == -1 ? (machine & 1) : job;
    return true;
}

bool Protocol_Trocen::readOnOffRegister(int& startFrom)
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    if (!transport->IsConnected())
        return true;
    QByteArray reply;
    if (!exchange(registerQuery({kOriginModeRegister}), reply, kOneRecordReply))
        return true;
    const QMap<quint16, qint32> found = registerRecords(reply, {kOriginModeRegister});
    if (!found.contains(kOriginModeRegister))
        return true;
    // The field sits in bits 1 and 2 of the last 7-bit group.
    switch ((found.value(kOriginModeRegister) & 0x7F) >> 1 & 3) {
    case 0: startFrom = 2; break; // the controller's soft origin: absolute coordinates
    case 1: startFrom = 1; break; // user origin
    case 2: startFrom = 0; break; // current position
    default: return false;
    }
    return true;
}
