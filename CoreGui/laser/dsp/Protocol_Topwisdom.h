#pragma once

#include "laser/dsp/Protocol_DSP.h"

#include <QList>
#include <QMap>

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

    // --- command channel ---
    // Register reads (0xD4 00 hi lo) are answered by records 0xD4 01 hi lo and the value.
    static constexpr quint8 kRegisterOpcode = 0xD4;
    // Sets the header bytes to 00 and masks the packet with the key.
    void applyKey(QByteArray& packet) const;
    // Sends a masked packet and reads the reply into `reply`; true when the
    // exchange succeeded (on datagram links: acknowledged).
    bool exchange(const QByteArray& maskedPacket, QByteArray& reply, int expectedLength);
    bool readReply(QByteArray& reply, int length, int timeoutMs);
    // The records of the wanted registers in a reply, from the reply offset on.
    QMap<quint16, qint32> registerRecords(const QByteArray& reply, const QList<quint16>& wanted) const;
    quint8 currentKey() const { return key; }

    // Reads the work area with the current key; true when the exchange succeeded.
    bool probeKey();
    // The key probe; posts "Found TopWisdom device" when the controller answers.
    bool Connect() override;
    QString GetFileTypeName() override { return QStringLiteral("OUT file"); }

protected:
    bool keyProbe = true; // the key is not known: the next Connect searches it
    bool slowCommands = false;
    quint8 key = 0x63;
    quint16 key16 = 0x6363;
    int keyIndex = 0;
    bool longWait = false; // a job transfer or a framing move: longer waits, a second try
    int replyHeaderOffset = 0;
    int connectTimeoutMs = 5000; // fixed: no device key sets it

    // --- device keys ---
    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    quint16 MachineSignature = 0;
};
