#pragma once

#include "laser/gcode/Protocol_GCode.h"

// FabKit machines: Smoothieware boards on their own USB device (1D50:6015)
// with hardware flow control, driven by the generic G-code writer and the
// Smoothieware stream thread. No test fire; air assist is the fan ("M106").
class Protocol_FabKit : public Protocol_GCode
{
public:
    Protocol_FabKit();

    void LoadConnectionSettings(Connection* connection) override;
    QString GetDeviceName() override;
    bool SupportsFocus() override;
    bool HasInstantPause() override;
    // Console lines always end with a line feed here (an empty one too).
    bool SendCommand(const QByteArray& text, bool wait) override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray FocusCommand() override;
};
