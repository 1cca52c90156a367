#include "laser/dsp/Protocol_Topwisdom.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/Connection_Serial.h"
#include "machinehead/ToolPosition.h"

namespace {

constexpr int kTopwisdomBaudRate = 19200;
const char* const kSerialFilter = "24577:1027"; // the FTDI bridge, "product:vendor"
const char* const kTopwisdomUsbFilter = "8222:8137";
constexpr unsigned char kBulkOut = 0x02;
constexpr unsigned char kBulkIn = 0x82;
constexpr quint32 kTopwisdomFtdiId = 0x04036001;
constexpr quint32 kUsbId = 0x1FC9201E;

} // namespace

Protocol_Topwisdom::Protocol_Topwisdom() = default;
Protocol_Topwisdom::~Protocol_Topwisdom() = default;

bool Protocol_Topwisdom::GetTCPPort(quint16& port)
{
    port = kTcpPort;
    return true;
}

bool Protocol_Topwisdom::GetUsbIds(QList<quint32>& ids)
{
    ids << kTopwisdomFtdiId << kUsbId;
    return true;
}

void Protocol_Topwisdom::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    replyHeaderOffset = 0;
    if (!transport)
        return;
    if (auto* serial = dynamic_cast<Connection_Serial*>(transport)) {
        serial->setBaudRate(kTopwisdomBaudRate);
        serial->setHardwareFlow(true);
        serial->setEnableDtr(true);
        if (serial->settings().portName.isEmpty())
            serial->setPortSpec(QString::fromLatin1(kSerialFilter));
    } else if (auto* usb = dynamic_cast<Connection_LibUSB*>(transport)) {
        usb->setPortSpec(QString::fromLatin1(kTopwisdomUsbFilter));
        usb->setEndpoints(kBulkOut, kBulkIn);
    } else {
        return;
    }
    keyProbe = true;
    replyHeaderOffset = 0;
}

void Protocol_Topwisdom::LoadDeviceSettings()
{
    UserDevice* record = device.load();
    if (!record)
        return;
    const QJsonObject& keys = record->Settings;
    readJsonBool(keys, QLatin1StringView("EnableZ"), EnableZ);
    readJsonBool(keys, QLatin1StringView("RelativeZOnly"), RelativeZOnly);
    readJsonBool(keys, QLatin1StringView("OptimizeZ"), OptimizeZ);
    int signature = 0;
    readJsonInt(keys, QLatin1StringView("MachineSignature"), signature);
    MachineSignature = quint16(signature);
}

QString Protocol_Topwisdom::GetDeviceName()
{
    return QStringLiteral("TopWisdom");
}

int Protocol_Topwisdom::GetJogCoordinateMode(float)
{
    return OriginRelative;
}
