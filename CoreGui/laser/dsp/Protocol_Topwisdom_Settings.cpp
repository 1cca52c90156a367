// The controller settings: all registers read with one batch request, the
// changed ones written with one batch packet.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/TopwisdomSettingTable.h"
#include "laser/transport/ConnectionLock.h"

namespace {

constexpr quint8 kTopwisdomRecordMarker = 0x01;

} // namespace

void Protocol_Topwisdom::GetMachineSettingsList(QList<MachineSettingRow>& rows)
{
    rows = topwisdomSettingTable().rows;
}

bool Protocol_Topwisdom::ReadMachineSettings(QMap<int, QVariant>& values)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    const DspSettingTable& table = topwisdomSettingTable();
    DspRegisterPairs pairs;
    if (!ReadSettingRegisters(table.readRegisters, pairs))
        return false;
    values = table.decode(pairs);
    return true;
}

bool Protocol_Topwisdom::ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    const auto send = [&](QByteArray& request, QByteArray& reply) {
        applyKey(request);
        return exchange(request, reply, int(registers.size()) * kRecordLength);
    };
    return readSettingBatch(QByteArray(2, '\0'), kRegisterOpcode, registers, replyHeaderOffset, send, pairs);
}

bool Protocol_Topwisdom::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    settingsError.clear();
    const std::optional<DspRegisterPairs> pairs = topwisdomSettingTable().encode(changed, settingsError);
    return pairs && WriteSettingRegisters(*pairs);
}

bool Protocol_Topwisdom::WriteSettingRegisters(const DspRegisterPairs& pairs)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    if (pairs.isEmpty())
        return true;
    QByteArray packet(2, '\0');
    for (const auto& [reg, raw] : pairs) {
        packet.append(char(kRegisterOpcode)).append(char(kTopwisdomRecordMarker));
        appendBigEndian16(packet, reg);
        appendPacked32Signed(packet, raw);
        appendPacked32Signed(packet, raw);
    }
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, 0);
}
