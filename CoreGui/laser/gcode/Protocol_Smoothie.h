#pragma once

#include "laser/gcode/Protocol_GCode.h"

class Connection_Serial;

// Smoothieware boards: always the board's own USB device, hardware flow
// control, and the laser fired through its "fire" command.
class Protocol_Smoothie : public Protocol_GCode
{
public:
    Protocol_Smoothie();

    void LoadConnectionSettings(Connection* connection) override;
    // The board's own USB device with hardware flow control and DTR, as text.
    static void useBoardPort(Connection_Serial& serial);
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;
    // Console lines always end with a line feed here.
    bool SendCommand(const QByteArray& text, bool wait) override;
    // "?", "!", "~" and 0x18 act wherever they stand.
    RealtimeFamily realtimeFamily() const override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    bool DwellInMilliseconds() override;
    // A pulse is a tiny Z step up and down at the feed that takes its time.
    void OutputDwellPulse(float power, float timeMs, QByteArray& out) override;

    bool SupportsDTR() override;
    bool AllowsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsCutThrough() override;
    bool HasInstantPause() override;
    bool SupportsSScale() override;
    float GetSScale() override;
    bool SupportsLaserFire() override;
};
