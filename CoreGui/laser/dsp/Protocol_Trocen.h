#pragma once

#include "laser/dsp/Protocol_DSP.h"

#include <QList>
#include <QMap>

// The driver of Trocen controllers (UDP, direct USB or serial). This file pair
// holds the object, its device keys, the transport set-up and the small
// answers; the command channel, jobs and machine control come on top.
class Protocol_Trocen : public Protocol_DSP
{
    Q_OBJECT

public:
    static constexpr quint16 kLocalUdpPort = 2031;
    static constexpr quint16 kControllerPort = 2027;

    Protocol_Trocen();
    ~Protocol_Trocen() override;

    bool GetUDPPorts(quint16& local, quint16& controller) override;
    bool GetUsbIds(QList<quint32>& ids) override;
    void LoadConnectionSettings(Connection* transport) override;
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    int GetLaserCount() override { return 2; }
    int GetLaserOutputMask() override { return Laser2Enabled ? 3 : 1; }
    bool CanReadMotionParams() override { return true; }
    bool SupportsStartFromModes() override { return newFirmware; }
    bool HasControllerOriginSetting() override { return true; }
    bool SupportsUserOrigin() override { return true; }
    bool SupportsCutThrough() override { return true; }
    // Cut-through pulses, but no pauses at the ends of a cut.
    bool SupportsStartEndPause() override { return false; }
    bool SupportsPPI() override { return true; }
    bool SupportsNetworkTimeout() override { return true; }
    bool RotaryAxisAllowed(int) override { return false; }
    int RotaryAxisUnits(int axis) override { return axis == 1 ? 2 : 0; }
    bool SupportsFeeder() override { return true; }
    bool SupportsFeedDelay() override { return true; }
    bool SupportsRotary() override { return false; }

    bool keyProbePending() const { return keyProbe; }
    int replyOffset() const { return replyHeaderOffset; }
    int networkTimeoutMs() const { return networkTimeout; }
    bool secondLaserEnabled() const { return Laser2Enabled; }

    // --- command channel ---
    // Register reads (0xD7 00 hi lo) are answered by records 0xD7 01 hi lo and the value.
    static constexpr quint8 kRegisterOpcode = 0xD7;
    // Sets the header bytes to 00 and masks the packet with the key.
    void applyKey(QByteArray& packet) const;
    // Sends a masked packet and reads the reply into `reply`; true when the
    // exchange succeeded (on datagram links: acknowledged).
    bool exchange(const QByteArray& maskedPacket, QByteArray& reply, int expectedLength);
    bool readReply(QByteArray& reply, int length, int timeoutMs);
    int decodeReply(QByteArray& reply) const;
    bool exchangeAck(QByteArray packet);
    // The records of the wanted registers in a reply, from the reply offset on.
    QMap<quint16, qint32> registerRecords(const QByteArray& reply, const QList<quint16>& wanted) const;
    quint8 currentKey() const { return key; }
    QString GetFileTypeName() override { return QStringLiteral("UD5 file"); }

    // --- register queries (the lock is taken inside) ---
    // The work area (mm) into the reported travel; true when the height came.
    bool readWorkArea();
    // Whether register 0x076D marks new firmware (0xAAAA); false when unanswered.
    bool queryNewFirmware(bool& isNew);
    // 0 is idle; bit 0 set means a job runs.
    bool readMachineStatus(int& status);
    // The controller's origin mode as a start-from mode (0 current position,
    // 1 user origin, 2 absolute); an unanswered query leaves `startFrom`.
    bool readOnOffRegister(int& startFrom);

protected:
    // A masked packet of register reads.
    QByteArray registerQuery(const QList<quint16>& registers) const;

    quint16 localUdpPort = kLocalUdpPort;
    quint16 controllerPort = kControllerPort;
    bool keyProbe = true; // the key is not known: the next Connect searches it
    bool slowCommands = false;
    bool newFirmware = false;
    quint8 key = 0x7D;
    quint16 key16 = 0x7D7D;
    int keyIndex = 0;
    bool longWait = false; // a job transfer or a framing move: longer waits, a second try
    // Datagram replies carry a header of four bytes; serial and USB ones none.
    int replyHeaderOffset = 4;

    // --- device keys ---
    int networkTimeout = 6000; // "NetworkTimeout", ms
    bool Laser2Enabled = false;
};
