#include "laser/dsp/Protocol_Trocen.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_CDM.h"
#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/Connection_Serial.h"

namespace {

const char* const kFtdiFilter = "24577:1027"; // "product:vendor"
const char* const kTrocenUsbFilter = "133:8137,131:8137";
constexpr quint32 kUsbIds[] = {0x1FC90085, 0x1FC90083};

} // namespace

Protocol_Trocen::Protocol_Trocen() = default;
Protocol_Trocen::~Protocol_Trocen() = default;

bool Protocol_Trocen::GetUDPPorts(quint16& local, quint16& controller)
{
    local = localUdpPort;
    controller = controllerPort;
    return true;
}

bool Protocol_Trocen::GetUsbIds(QList<quint32>& ids)
{
    for (const quint32 id : kUsbIds)
        ids << id;
    return true;
}

void Protocol_Trocen::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    replyHeaderOffset = 4;
    if (!transport)
        return;
    switch (transport->GetKind()) {
    case ConnectionKind::Serial:
        if (auto* serial = dynamic_cast<Connection_Serial*>(transport)) {
            serial->setHardwareFlow(true);
            serial->setEnableDtr(true);
            if (serial->settings().portName.isEmpty())
                serial->setPortSpec(QString::fromLatin1(kFtdiFilter));
        }
        break;
    case ConnectionKind::CDM:
        if (auto* ftdi = dynamic_cast<Connection_CDM*>(transport))
            ftdi->setPortSpec(QString::fromLatin1(kFtdiFilter));
        break;
    case ConnectionKind::LibUSB:
        if (auto* usb = dynamic_cast<Connection_LibUSB*>(transport))
            usb->setPortSpec(QString::fromLatin1(kTrocenUsbFilter));
        break;
    default:
        return;
    }
    keyProbe = true;
    replyHeaderOffset = 0;
}

void Protocol_Trocen::LoadDeviceSettings()
{
    UserDevice* record = device.load();
    if (!record)
        return;
    QJsonObject& keys = record->Settings;
    if (!readJsonInt(keys, QLatin1StringView("NetworkTimeout"), networkTimeout))
        writeJsonInt(keys, QLatin1StringView("NetworkTimeout"), networkTimeout);
    Laser2Enabled = false;
    if (GetLaserCount() >= 2)
        readJsonBool(keys, QLatin1StringView("Laser2Enabled"), Laser2Enabled);
}

QString Protocol_Trocen::GetDeviceName()
{
    return QStringLiteral("Trocen-AWC");
}
