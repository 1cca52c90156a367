// The controller settings: all registers read with one batch request, the
// changed ones written with one batch packet while the controller is idle;
// and the time estimate's limits taken from them.
#include "laser/dsp/Protocol_Trocen.h"

#include "laser/dsp/DspMotionLimits.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/TrocenSettingTable.h"
#include "laser/transport/ConnectionLock.h"

namespace {

constexpr quint8 kTrocenRecordMarker = 0x01;

} // namespace

void Protocol_Trocen::GetMachineSettingsList(QList<MachineSettingRow>& rows)
{
    rows = trocenSettingTable().rows;
}

bool Protocol_Trocen::ReadMachineSettings(QMap<int, QVariant>& values)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    const DspSettingTable& table = trocenSettingTable();
    DspRegisterPairs pairs;
    if (!ReadSettingRegisters(table.readRegisters, pairs))
        return false;
    values = table.decode(pairs);
    return true;
}

bool Protocol_Trocen::ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    const auto send = [&](QByteArray& request, QByteArray& reply) {
        applyKey(request);
        return exchange(request, reply, kAcknowledgementLength + int(registers.size()) * kRecordLength);
    };
    return readSettingBatch(QByteArray::fromHex("00000001"), kRegisterOpcode, registers, replyHeaderOffset, send,
                            pairs);
}

bool Protocol_Trocen::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    settingsError.clear();
    const std::optional<DspRegisterPairs> pairs = trocenSettingTable().encode(changed, settingsError);
    return pairs && WriteSettingRegisters(*pairs);
}

bool Protocol_Trocen::WriteSettingRegisters(const DspRegisterPairs& pairs)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    // Written only to a controller that reports itself idle twice in a row.
    for (int query = 0; query < 2; ++query) {
        int status = -1;
        if (!readMachineStatus(status) || status != 0)
            return false;
    }
    QByteArray packet = QByteArray::fromHex("00000001");
    for (const auto& [reg, raw] : pairs) {
        packet.append(char(kRegisterOpcode)).append(char(kTrocenRecordMarker));
        appendBigEndian16(packet, reg);
        appendPacked32(packet, raw);
    }
    return exchangeAck(packet);
}

bool Protocol_Trocen::ReadMotionParams(MotionSimSettings& params)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    QMap<int, QVariant> values;
    return ReadMachineSettings(values) && trocenMotionLimits(values, params);
}
