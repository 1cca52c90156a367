// Connecting: the key search, by position queries with each candidate key,
// and the small commands the machine control and file operations build on.
#include "laser/dsp/Protocol_Trocen.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>

bool Protocol_Trocen::Connect()
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    LoadDeviceSettings();
    // A confirmed key is tried twice and then left to the full query; an
    // unknown one is searched through the candidates once each.
    const int allowed = keyProbe ? 2 : 1;
    ready = false;
    for (int attempt = 0;;) {
        if (attempt == 2) {
            key = kAwcKey;
            key16 = quint16(key * 0x0101);
            return false;
        }
        qDebug() << "Checking key" << keyIndex;
        key = kKeys[size_t(keyIndex)];
        key16 = quint16(key * 0x0101);
        float x = 0.0f, y = 0.0f;
        if (GetPositionXY(&x, &y)) {
            keyProbe = false;
            break;
        }
        if (keyProbe)
            keyIndex = (keyIndex + 1) % int(kKeys.size());
        if (++attempt > allowed)
            break;
    }
    float x = 0.0f, y = 0.0f, z = 0.0f, u = 0.0f;
    if (!GetPosition(&x, &y, &z, &u))
        return false;
    ready = true;
    qDebug() << "Init (GetPositions) success";
    // Back after a stop it may have missed: the stop goes first.
    settleOwedStop([this] { writeStopWord(); }, [this] { return controllerAtRest(); });
    bool isNew = false;
    if (queryNewFirmware(isNew))
        qDebug() << "New FW version:" << isNew;
    else
        qDebug() << "New FW version query failed";
    newFirmware = isNew;
    reportMessage(MsgInfo, key == kAwcKey
                               ? QCoreApplication::translate("TrocenProtocol", "Found Trocen/AWC device")
                               : QCoreApplication::translate("TrocenProtocol", "Found LightObject X7-DSP Device"));
    return true;
}

bool Protocol_Trocen::sendCommandWord(quint16 command)
{
    QByteArray packet = QByteArray::fromHex("00000001");
    appendBigEndian16(packet, command);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kAcknowledgementLength);
}

bool Protocol_Trocen::moveTo(qint32 x, qint32 y)
{
    QByteArray packet = QByteArray::fromHex("00000001d872");
    appendPacked32(packet, x);
    appendPacked32(packet, y);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kAcknowledgementLength);
}

bool Protocol_Trocen::connectedTransport() const
{
    Connection* transport = connection.load();
    return transport && transport->IsConnected();
}
