// Connecting: the key probe, which also reads the work area.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>

#include <array>

namespace {

constexpr int kProbeReplyLength = 18;
// The one key the controllers use; the probe still walks a list, as Trocen's does.
constexpr std::array<quint8, 1> kTopwisdomKeys{0x63};

} // namespace

bool Protocol_Topwisdom::probeKey()
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    QByteArray packet = QByteArray::fromHex("0000 d4000026 d4000036");
    applyKey(packet);
    QByteArray reply;
    if (!exchange(packet, reply, kProbeReplyLength))
        return false;
    const QMap<quint16, qint32> found = registerRecords(reply, {kDspWidthRegister, kDspHeightRegister});
    if (found.contains(kDspWidthRegister))
        reportedTravelX = float(found.value(kDspWidthRegister)) / 1000.0f;
    if (found.contains(kDspHeightRegister))
        reportedTravelY = float(found.value(kDspHeightRegister)) / 1000.0f;
    return true;
}

bool Protocol_Topwisdom::Connect()
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    LoadDeviceSettings();
    ready = false;
    qDebug() << "Checking key" << keyIndex;
    key = kTopwisdomKeys[size_t(keyIndex)];
    key16 = quint16(key * 0x0101);
    if (!probeKey()) {
        if (keyProbe)
            keyIndex = (keyIndex + 1) % int(kTopwisdomKeys.size());
        key = kTopwisdomKeys[0];
        key16 = quint16(key * 0x0101);
        return false;
    }
    keyProbe = false;
    qDebug() << "Init success";
    ready = true;
    // Back after a stop it may have missed: the stop goes first.
    settleOwedStop([this] { writeStopWord(); }, [this] { return sendCommandWord(kStopWord); });
    reportMessage(MsgInfo, QCoreApplication::translate("TopwisdomProtocol", "Found TopWisdom device"));
    return true;
}
