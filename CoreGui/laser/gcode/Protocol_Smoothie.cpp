#include "laser/gcode/Protocol_Smoothie.h"

#include "laser/transport/Connection_Serial.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

Protocol_Smoothie::Protocol_Smoothie()
{
    sScale = 1.0f;
    baudRate = 115200;
    targetBufferSize.store(248);
    powerDecimals = 3;
    omitLeadingZero = false;
    g53 = false;
}

void Protocol_Smoothie::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (serial)
        useBoardPort(*serial);
    transport->Open();
}

void Protocol_Smoothie::useBoardPort(Connection_Serial& serial)
{
    serial.setHardwareFlow(true);
    serial.setEnableDtr(true);
    serial.setTextBased(true);
    serial.setPortSpec(QStringLiteral("24597:7504")); // USB 1D50:6015, whatever port was set
}

void Protocol_Smoothie::LoadDeviceSettings()
{
    Protocol_GCode::LoadDeviceSettings();
    sScale = 1.0f;
}

QString Protocol_Smoothie::GetDeviceName() { return QStringLiteral("Smoothieware"); }

std::unique_ptr<Protocol_GCode_Thread> Protocol_Smoothie::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Smoothie>(this);
}

bool Protocol_Smoothie::SendCommand(const QByteArray& text, bool wait)
{
    if (text.isEmpty())
        return false;
    return Protocol_GCode::SendCommand(text + '\n', wait);
}

RealtimeFamily Protocol_Smoothie::realtimeFamily() const { return RealtimeFamily::Smoothie; }

QByteArray Protocol_Smoothie::HomeCommand() { return QByteArrayLiteral("$X\nG28.2 XY\n"); }
QByteArray Protocol_Smoothie::AbortCommand() { return QByteArray(1, '\x18'); }

QByteArray Protocol_Smoothie::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

QByteArray Protocol_Smoothie::AirAssistCommand(bool on)
{
    return on ? QByteArrayLiteral("M106\n") : QByteArrayLiteral("M107\n");
}

QByteArray Protocol_Smoothie::PositionQueryCommand() { return QByteArrayLiteral("G21\n?\n"); }
QByteArray Protocol_Smoothie::StatusQueryCommand() { return QByteArrayLiteral("G21\n?\n"); }

QByteArray Protocol_Smoothie::LaserOnCommand(float powerPercent)
{
    QByteArray text("fire ");
    AppendNumber(powerPercent, 2, text);
    return text + '\n';
}

QByteArray Protocol_Smoothie::LaserOffCommand() { return QByteArrayLiteral("fire 0\n"); }
bool Protocol_Smoothie::DwellInMilliseconds() { return false; }
bool Protocol_Smoothie::SupportsDTR() { return false; }
bool Protocol_Smoothie::AllowsAutoPort() { return true; }
bool Protocol_Smoothie::SupportsGCodeClustering() { return true; }
bool Protocol_Smoothie::SupportsCutThrough() { return true; }
bool Protocol_Smoothie::HasInstantPause() { return false; }
bool Protocol_Smoothie::SupportsSScale() { return false; }
float Protocol_Smoothie::GetSScale() { return 1.0f; }
bool Protocol_Smoothie::SupportsLaserFire() { return true; }

void Protocol_Smoothie::OutputDwellPulse(float power, float timeMs, QByteArray& out)
{
    out += "G91\n";
    float feed = dwellNudge / (timeMs / 1000.0f * 0.5f) * 60.0f;
    const bool inches = ws.unitsMode >= 2 && ws.unitsMode <= 5;
    if (inches)
        feed /= 25.4f;
    for (const char* direction : {"G1 Z", "G1 Z-"}) {
        out += direction;
        AppendNumber(dwellNudge, 2, out);
        out += " F";
        AppendNumber(feed, 2, out);
        out += " S";
        AppendPower(power, out);
        out += '\n';
    }
    out += "G1 S0\nG0\n";
    ws.lastF = -1.0f;
    ws.motionMode = 0;
    ws.lastS = 0.0f;
    if (!ws.relative)
        out += "G90\n";
    if (inches)
        out += "G20 \n";
}
