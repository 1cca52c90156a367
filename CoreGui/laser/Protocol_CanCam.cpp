#include "Protocol_CanCam.h"

#include "Connection_Serial.h"
#include "DeviceSettingReads.h"
#include "Protocol_GCode_Thread_Grbl.h"

Protocol_CanCam::Protocol_CanCam()
{
    sScale = 1.0f;
    baudRate = 115200;
    targetBufferSize.store(127);
    variablePower.store(0);
    g53 = false;
}

void Protocol_CanCam::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (const QJsonObject* s = deviceSettings())
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
    if (serial) {
        serial->setBaudRate(baudRate);
        serial->setTextBased(true);
    }
    transport->Open();
}

QString Protocol_CanCam::GetDeviceName() { return QStringLiteral("CanCam"); }

std::unique_ptr<Protocol_GCode_Thread> Protocol_CanCam::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Grbl>(this);
}

QByteArray Protocol_CanCam::HomeCommand() { return {}; }
QByteArray Protocol_CanCam::AbortCommand() { return {}; }

QByteArray Protocol_CanCam::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M03\n") : QByteArrayLiteral("M05\n");
}

bool Protocol_CanCam::SupportsBaudRate() { return true; }
bool Protocol_CanCam::SupportsFocus() { return false; }
