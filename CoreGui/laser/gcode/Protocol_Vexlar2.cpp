#include "laser/gcode/Protocol_Vexlar2.h"

#include "base/DisplayUnits.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

Protocol_Vexlar2::Protocol_Vexlar2()
{
    sScale = 1.0f;
    powerDecimals = 3;
    userFinish[0] = 0.0f;
    userFinish[1] = 300.0f;
}

QString Protocol_Vexlar2::GetDeviceName() { return QStringLiteral("Vexlar 2 / Core"); }

void Protocol_Vexlar2::LoadDeviceSettings()
{
    Protocol_Vexlar2Family::LoadDeviceSettings();
    homeInInches.store(!designUnits().isMetric());
}

std::unique_ptr<Protocol_GCode_Thread> Protocol_Vexlar2::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Smoothie>(this);
}

// A text that already ends its line gets no second line feed: the blank line
// would be answered too, and that answer taken for the next command's.
bool Protocol_Vexlar2::SendCommand(const QByteArray& text, bool wait)
{
    if (text.isEmpty())
        return false;
    return Protocol_GCode::SendCommand(text.endsWith('\n') ? text : text + '\n', wait);
}

QByteArray Protocol_Vexlar2::HomeCommand()
{
    QByteArray text = "G21 G90 ; mm, absolute\n"
                      "G1 Z60 F1250 S0 ; Z to top\n"
                      "G28.3Z50 ; set Z pos\n"
                      "G28.2XY ; Home XY\n";
    if (homeInInches.load())
        text += "G20\n";
    return text + "M911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n";
}

QByteArray Protocol_Vexlar2::AbortCommand() { return QByteArray(1, '\x18'); }
QByteArray Protocol_Vexlar2::PositionQueryCommand() { return QByteArrayLiteral("G21\n?\n"); }
QByteArray Protocol_Vexlar2::StatusQueryCommand() { return QByteArrayLiteral("G21\n?\n"); }

bool Protocol_Vexlar2::hasVexlar3Firmware() const
{
    const QJsonObject* s = deviceSettings();
    return s && readSettingBool(*s, QStringLiteral("IsVexlar3"), false);
}

QByteArray Protocol_Vexlar2::PauseCommand() { return hasVexlar3Firmware() ? QByteArrayLiteral("!") : QByteArray(); }
QByteArray Protocol_Vexlar2::ResumeCommand() { return hasVexlar3Firmware() ? QByteArrayLiteral("~") : QByteArray(); }
bool Protocol_Vexlar2::HasInstantPause() { return false; }
bool Protocol_Vexlar2::CanUploadFiles() { return false; }

// The air pump takes 0 to 255.
float Protocol_Vexlar2::airPowerValue(float percent) const { return percent * 2.55f; }

QByteArray Protocol_Vexlar2::jobEndSignal() const
{
    return QByteArrayLiteral("; beeeep-beep-beep\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\n"
                             "M911 G4P0.1\nM912\n");
}
