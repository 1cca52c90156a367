#pragma once

#include "laser/dsp/Protocol_DSP.h"

// The driver of TopWisdom controllers (serial or direct USB). This file pair
// holds the object, its device keys, the transport set-up and the small
// answers; the command channel, jobs and machine control come on top.
class Protocol_Topwisdom : public Protocol_DSP
{
    Q_OBJECT

public:
    static constexpr quint16 kTcpPort = 222;

    Protocol_Topwisdom();
    ~Protocol_Topwisdom() override;

    bool GetTCPPort(quint16& port) override;
    bool GetUsbIds(QList<quint32>& ids) override;
    void LoadConnectionSettings(Connection* transport) override;
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    bool SupportsStartFromModes() override { return true; }
    bool SupportsUserOrigin() override { return true; }
    bool SupportsAutoAirAssist() override { return true; }
    bool RotaryAxisAllowed(int) override { return false; }
    int RotaryAxisUnits(int axis) override { return axis == 1 ? 2 : 0; }
    bool SupportsRotary() override { return false; }
    int GetJogCoordinateMode(float) override;
    bool SupportsContinuousJog() override { return true; }
    bool CanContinuousJogZ() override { return true; }
    bool CanContinuousJogA() override { return true; }

    bool keyProbePending() const { return keyProbe; }
    int replyOffset() const { return replyHeaderOffset; }
    quint16 machineSignature() const { return MachineSignature; }
    bool zEnabled() const { return EnableZ; }

protected:
    bool keyProbe = true; // the key is not known: the next Connect searches it
    bool slowCommands = false;
    quint8 key = 0x63;
    quint16 key16 = 0x6363;
    int keyIndex = 0;
    int replyHeaderOffset = 0;
    int connectTimeoutMs = 5000; // fixed: no device key sets it

    // --- device keys ---
    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    quint16 MachineSignature = 0;
};
