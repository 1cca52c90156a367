#include "laser/gcode/Protocol_Marlin.h"

#include "base/FileContents.h"
#include "laser/transport/Connection_Serial.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "device/UserDevice.h"

#include <QDir>

#include <algorithm>
#include <QThread>

Protocol_Marlin::Protocol_Marlin()
{
    sScale = 255.0f;
    baudRate = 250000;
    targetBufferSize.store(127);
    homeOnConnect.store(false);
    skipWhiteSpeed = 100.0f;
    g53 = false;
}

void Protocol_Marlin::LoadConnectionSettings(Connection* transport) { openTextSerial(transport); }

void Protocol_Marlin::LoadDeviceSettings()
{
    Protocol_GCode::LoadDeviceSettings();
    const QJsonObject* s = deviceSettings();
    if (!s)
        return;
    // The index is written as one digit.
    toolIndex = std::clamp(readSettingInt(*s, QStringLiteral("MarlinToolIndex"), 0), 0, 9);
    useM3 = readSettingBool(*s, QStringLiteral("MarlinUseM3"), false);
    inlinePower = readSettingBool(*s, QStringLiteral("MarlinUseInlinePower"), false);
    homeOnConnect.store(false);
}

QString Protocol_Marlin::GetDeviceName() { return QStringLiteral("Marlin"); }

std::unique_ptr<Protocol_GCode_Thread> Protocol_Marlin::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Marlin>(this);
}

QByteArray Protocol_Marlin::HomeCommand() { return QByteArrayLiteral("G28\n"); }
// Marlin's quick stop: the planned moves are dropped and the steppers halt at
// once. With the firmware's emergency parser it acts as it arrives; without it
// after the few lines already in the controller's command queue.
QByteArray Protocol_Marlin::AbortCommand() { return QByteArrayLiteral("M410\n"); }

QByteArray Protocol_Marlin::LaserOnOffCommand(bool on, bool)
{
    if (on)
        return {};
    QByteArray text = snapMakerDialect || useM3 || inlinePower ? QByteArrayLiteral("M05") : QByteArrayLiteral("M106 S0");
    if (!snapMakerDialect && toolIndex != 0)
        text += " P" + QByteArray::number(toolIndex);
    return text + '\n';
}

QByteArray Protocol_Marlin::AirAssistCommand(bool on)
{
    if (snapMakerDialect)
        return on ? QByteArrayLiteral("M106 P0 S255\n") : QByteArrayLiteral("M107\n");
    return coolantAirAssist(on);
}

QByteArray Protocol_Marlin::PositionQueryCommand() { return QByteArrayLiteral("M114\n"); }
QByteArray Protocol_Marlin::StatusQueryCommand() { return QByteArrayLiteral("M114\n"); }

QByteArray Protocol_Marlin::LaserOnCommand(float powerPercent)
{
    QByteArray text;
    if (snapMakerDialect) {
        text = "M03 P";
        AppendNumber(powerPercent, 1, text);
        text += ' ';
    } else {
        text = useM3 || inlinePower ? "M03 " : "M106 ";
        if (toolIndex != 0)
            text += 'P' + QByteArray::number(toolIndex) + ' ';
    }
    return text + 'S' + powerValue(powerPercent) + '\n';
}

QByteArray Protocol_Marlin::LaserOffCommand() { return LaserOnOffCommand(false, true); }
QByteArray Protocol_Marlin::ToolOnCommand(float powerPercent) { return LaserOnCommand(powerPercent); }
QByteArray Protocol_Marlin::ToolOffCommand() { return LaserOffCommand(); }
bool Protocol_Marlin::AppendsProgramEnd() { return false; }
bool Protocol_Marlin::HasMachineSettings() { return true; }
bool Protocol_Marlin::SupportsBaudRate() { return true; }

void Protocol_Marlin::GetMachineSettingsList(QList<MachineSettingRow>& rows) { rows = marlinSettingRows(); }

bool Protocol_Marlin::ReadMachineSettings(QMap<int, QVariant>& values)
{
    waitWhileBusy();
    Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return false;
    t->startCapture();
    const bool sent = SendCommandLine("M503 S0\n", true);
    QThread::msleep(50);
    // The capture ends here either way, so later replies are not collected.
    t->stopCapture();
    const QByteArray listing = t->takeCapture();
    if (!sent)
        return false;
    if (!settingsFolder.isEmpty())
        replaceFileContents(QDir(settingsFolder).filePath(QStringLiteral("Marlin_M503_name.gcode")), listing);
    values = marlinSettingValues(listing);
    return true;
}

bool Protocol_Marlin::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    if (!streamThread())
        return false;
    const auto number = [this](float value, QByteArray& out) { AppendNumber(value, coordinateDecimals, out); };
    for (const QByteArray& line : marlinSettingLines(changed, number)) {
        if (!SendCommandLine(line, true))
            return false; // "M500" comes last, so a refused change is never stored
    }
    return true;
}
bool Protocol_Marlin::SupportsG0Overscan() { return false; }
bool Protocol_Marlin::SupportsToolIndex() { return true; }
bool Protocol_Marlin::SupportsM3LaserMode() { return true; }
bool Protocol_Marlin::SupportsInlinePower() { return true; }
bool Protocol_Marlin::SupportsLaserFire() { return true; }
bool Protocol_Marlin::SupportsAirAssist() { return true; }

Protocol_LinuxCNC::Protocol_LinuxCNC() { sScale = 1.0f; }
QString Protocol_LinuxCNC::GetDeviceName() { return QStringLiteral("LinuxCNC"); }
// Files only; Marlin's quick stop is no LinuxCNC code.
QByteArray Protocol_LinuxCNC::AbortCommand() { return {}; }

QByteArray Protocol_LinuxCNC::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArray() : QByteArrayLiteral("M67 E0 Q0\n");
}

QByteArray Protocol_LinuxCNC::LaserOnCommand(float powerPercent) { return "M67 E0 Q" + powerValue(powerPercent) + '\n'; }
bool Protocol_LinuxCNC::HasUserOrigin() { return false; }
bool Protocol_LinuxCNC::AllowsComms() { return false; }
bool Protocol_LinuxCNC::SupportsToolIndex() { return false; }
bool Protocol_LinuxCNC::SupportsM3LaserMode() { return false; }
bool Protocol_LinuxCNC::SupportsInlinePower() { return false; }

Protocol_SnapMaker::Protocol_SnapMaker()
{
    snapMakerDialect = true;
    useM3 = true;
}

QString Protocol_SnapMaker::GetDeviceName() { return QStringLiteral("SnapMaker"); }
bool Protocol_SnapMaker::SupportsToolIndex() { return false; }
bool Protocol_SnapMaker::SupportsSupportHeight() { return true; }
bool Protocol_SnapMaker::RotaryAxisAllowed(int axis) { return axis == 1 || axis == 4; }
int Protocol_SnapMaker::RotaryAxisUnits(int axis) { return axis == 4 ? 1 : 0; }
