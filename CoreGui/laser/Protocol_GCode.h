#pragma once

#include "Protocol_GCode_Base.h"

#include <memory>

class Connection_Serial;

// The base of the built-in G-code flavours (GRBL and its relatives, Marlin and
// its relatives, Smoothieware, CanCam): connecting starts the flavour's stream
// thread; the move and job operations are the family's machine control.
class Protocol_GCode : public Protocol_GCode_Base
{
    Q_OBJECT

public:
    bool Connect() override;
    QByteArray HomeCommand() override;
    QByteArray PowerModeWord() override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    bool SupportsSScale() override;
    float GetSScale() override;
    void SetSScale(float value) override;
    int GetBaudRate() override;
    void SetBaudRate(int rate) override;

    // Moves and the job writer build on the command channel; until they are
    // part of the driver these requests are refused.
    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    // Hands the whole text to the stream thread as a one-part job.
    int SendJob(const QByteArray& data, int unused, bool isMachineControl) override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;

    // Machine-control moves and frames end with "M2".
    virtual bool AppendsProgramEnd();
    // "G4 P" takes milliseconds (else seconds).
    virtual bool DwellInMilliseconds();
    // A new stream thread of the flavour, owned by the caller.
    virtual std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() = 0;

    bool supportsG53() const { return g53; }

protected:
    // Keeps the transport; a serial one is returned for the flavour to
    // configure (null for any other kind or none).
    Connection_Serial* keepConnection(Connection* transport);
    // The air-assist texts of GRBL: "M7" when the device asks for it, else "M8"; "M9" off.
    QByteArray coolantAirAssist(bool on) const;
    // percent / 100 times the S scale, at one decimal.
    QByteArray powerValue(float percent) const;

    bool g53 = true;
};
