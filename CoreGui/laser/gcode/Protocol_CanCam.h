#pragma once

#include "laser/gcode/Protocol_GCode.h"

// CanCam controllers: GRBL-like replies, constant power and no homing command.
class Protocol_CanCam : public Protocol_GCode
{
public:
    Protocol_CanCam();

    void LoadConnectionSettings(Connection* connection) override;
    QString GetDeviceName() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;

    // Moves switch the beam with M03/M05 and carry no S words.
    double OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force) override;
    double OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid) override;

    bool SupportsBaudRate() override;
    bool SupportsFocus() override;
    // A GRBL-like controller: realtime characters count in comments too.
    RealtimeFamily realtimeFamily() const override;
};
