#pragma once

#include "laser/gcode/Protocol_Vexlar2Family.h"

// The Vexlar 2 / Core: a Smoothieware-based controller with the Smoothieware
// stream thread; homing also sets Z, and a job ends with a beep.
class Protocol_Vexlar2 : public Protocol_Vexlar2Family
{
public:
    Protocol_Vexlar2();

    QString GetDeviceName() override;
    // Also notes the design units for the homing text (which the stream thread asks for).
    void LoadDeviceSettings() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;
    // Console lines always end with a line feed here.
    bool SendCommand(const QByteArray& text, bool wait) override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    // "!" and "~" on a controller with Vexlar Pro firmware ("IsVexlar3"),
    // else none (the stream is held by the driver).
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    bool HasInstantPause() override;
    bool CanUploadFiles() override;

protected:
    float airPowerValue(float percent) const override;
    QByteArray jobEndSignal() const override;

private:
    bool hasVexlar3Firmware() const;

    std::atomic<bool> homeInInches{false};
};
