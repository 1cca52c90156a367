#include "Protocol_GCode.h"

#include "Connection_Serial.h"
#include "DeviceSettingReads.h"
#include "Protocol_GCode_Thread.h"
#include "UserDevice.h"

bool Protocol_GCode::Connect()
{
    if (const QJsonObject* s = deviceSettings(); s && CanUseG53())
        g53 = readSettingBool(*s, QStringLiteral("SupportsG53"), g53);
    LoadDeviceSettings();
    if (!connection.load())
        return false;
    startStreamThread(CreateStreamThread());
    return true;
}

QByteArray Protocol_GCode::HomeCommand() { return QByteArrayLiteral("G28.2\n"); }
QByteArray Protocol_GCode::PowerModeWord() { return QByteArrayLiteral("M4"); }
QByteArray Protocol_GCode::PositionQueryCommand() { return QByteArrayLiteral("?\n"); }
QByteArray Protocol_GCode::StatusQueryCommand() { return QByteArrayLiteral("?\n"); }
bool Protocol_GCode::SupportsSScale() { return true; }

float Protocol_GCode::GetSScale()
{
    if (const QJsonObject* s = deviceSettings())
        sScale = readSettingFloat(*s, QStringLiteral("S_Scale"), sScale);
    return sScale;
}

void Protocol_GCode::SetSScale(float value)
{
    sScale = value;
    if (UserDevice* record = device.load())
        record->Settings.insert(QStringLiteral("S_Scale"), double(value));
}

int Protocol_GCode::GetBaudRate()
{
    if (const QJsonObject* s = deviceSettings())
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
    return baudRate;
}

void Protocol_GCode::SetBaudRate(int rate)
{
    baudRate = rate;
    if (UserDevice* record = device.load())
        record->Settings.insert(QStringLiteral("BaudRate"), rate);
}

bool Protocol_GCode::GetPosition(float*, float*, float*, float*) { return false; }
bool Protocol_GCode::JogXY(float, float, float, float, int) { return false; }
bool Protocol_GCode::JogZ(float, float, float, int) { return false; }
int Protocol_GCode::SendJob(const QByteArray&, int, bool) { return TransferFailed; }
bool Protocol_GCode::GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) { return false; }
bool Protocol_GCode::AppendsProgramEnd() { return true; }
bool Protocol_GCode::DwellInMilliseconds() { return true; }

Connection_Serial* Protocol_GCode::keepConnection(Connection* transport)
{
    connection.store(transport);
    if (!transport || transport->GetKind() != static_cast<int>(ConnectionKind::Serial))
        return nullptr;
    return qobject_cast<Connection_Serial*>(transport);
}

QByteArray Protocol_GCode::coolantAirAssist(bool on) const
{
    if (!on)
        return QByteArrayLiteral("M9\n");
    const QJsonObject* s = deviceSettings();
    const bool m7 = s && readSettingBool(*s, QStringLiteral("AirAssistM7"), false);
    return m7 ? QByteArrayLiteral("M7\n") : QByteArrayLiteral("M8\n");
}

QByteArray Protocol_GCode::powerValue(float percent) const
{
    QByteArray text;
    AppendNumber(percent / 100.0f * sScale, 1, text);
    return text;
}
