#include "laser/gcode/Protocol_Vexlar3.h"

#include "laser/gcode/Protocol_GCode_Thread_Vexlar3.h"

Protocol_Vexlar3::Protocol_Vexlar3()
{
    sScale = 100.0f;
    powerDecimals = 1;
    userFinish[0] = 0.0f;
    userFinish[1] = 320.0f;
}

QString Protocol_Vexlar3::GetDeviceName() { return QStringLiteral("Vexlar Pro"); }

void Protocol_Vexlar3::LoadDeviceSettings()
{
    Protocol_Vexlar2Family::LoadDeviceSettings();
    sScale = 100.0f;
}

std::unique_ptr<Protocol_GCode_Thread> Protocol_Vexlar3::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Vexlar3>(this);
}

QByteArray Protocol_Vexlar3::PauseCommand() { return QByteArrayLiteral("M600\n"); }
QByteArray Protocol_Vexlar3::ResumeCommand() { return QByteArrayLiteral("M601\n"); }
QByteArray Protocol_Vexlar3::HomeCommand() { return QByteArrayLiteral("M23 /system/on_boot.gcode\n"); }
QByteArray Protocol_Vexlar3::AbortCommand() { return QByteArrayLiteral("M25"); }

bool Protocol_Vexlar3::Pause() { return IsConnected() && SendCommandLine(PauseCommand(), true); }
bool Protocol_Vexlar3::Resume() { return IsConnected() && SendCommandLine(ResumeCommand(), true); }

Vexlar3Status Protocol_Vexlar3::status() const
{
    const auto* thread = dynamic_cast<const Protocol_GCode_Thread_Vexlar3*>(streamThread());
    return thread ? thread->status() : Vexlar3Status();
}

QByteArray Protocol_Vexlar3::lastNetworkReply() const
{
    return status().networkReply;
}

void Protocol_Vexlar3::clearNetworkReply()
{
    if (auto* thread = dynamic_cast<Protocol_GCode_Thread_Vexlar3*>(streamThread()))
        thread->clearNetworkReply();
}

bool Protocol_Vexlar3::IsPaused() { return IsConnected() && streamThread() && status().machineState == "PAUSED"; }

bool Protocol_Vexlar3::FocusZ() { return false; }
bool Protocol_Vexlar3::CanUploadFiles() { return true; }

// The air pump takes the percentage itself.
float Protocol_Vexlar3::airPowerValue(float percent) const { return percent; }
