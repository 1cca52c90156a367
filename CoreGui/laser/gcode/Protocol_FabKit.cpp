#include "laser/gcode/Protocol_FabKit.h"

#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/transport/Connection_Serial.h"

Protocol_FabKit::Protocol_FabKit()
{
    sScale = 1.0f;
    powerDecimals = 3;
    targetBufferSize.store(248);
    omitLeadingZero = false;
}

void Protocol_FabKit::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (serial)
        Protocol_Smoothie::useBoardPort(*serial);
    transport->Open();
}

QString Protocol_FabKit::GetDeviceName() { return QStringLiteral("FabKit"); }
bool Protocol_FabKit::SupportsFocus() { return true; }
bool Protocol_FabKit::HasInstantPause() { return false; }

bool Protocol_FabKit::SendCommand(const QByteArray& text, bool wait)
{
    return Protocol_GCode::SendCommand(text + '\n', wait);
}

std::unique_ptr<Protocol_GCode_Thread> Protocol_FabKit::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Smoothie>(this);
}

QByteArray Protocol_FabKit::HomeCommand() { return QByteArrayLiteral("$X\nG28.2 XY\n"); }
QByteArray Protocol_FabKit::AbortCommand() { return QByteArray(1, '\x18'); }

QByteArray Protocol_FabKit::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

// With its own line end, so the next command is not glued to it.
QByteArray Protocol_FabKit::AirAssistCommand(bool on)
{
    return on ? QByteArrayLiteral("M106\n") : QByteArrayLiteral("M107\n");
}

// Home Z on its switch, then call that height Z 0.
QByteArray Protocol_FabKit::FocusCommand() { return QByteArrayLiteral("G28.2Z\nG92 Z0\n"); }
