#pragma once

#include "laser/dsp/RuidaCodec.h"
#include "laser/dsp/RuidaModels.h"
#include "laser/dsp/Protocol_DSP.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The driver of Ruida controllers (also the ZhiYuan kind, which differs in its
// controller port, file type and found-text). It has no thread of its own:
// every operation runs on the caller's thread, holds a ConnectionLock on the
// transport for its command block and waits, bounded, for the controller.
//
// Its files: this one (object, device keys, transport set-up and the small
// answers), Protocol_Ruida_Channel.cpp (packets, acknowledgements, register
// reads and the magic probe) and Protocol_Ruida_Connect.cpp (Connect and the
// identification of the controller).
class Protocol_Ruida : public Protocol_DSP
{
    Q_OBJECT

public:
    static constexpr quint16 kLocalUdpPort = 40200;
    static constexpr quint16 kControllerPort = 50200;
    static constexpr quint16 kZhiYuanControllerPort = 26214;

    Protocol_Ruida();
    ~Protocol_Ruida() override;

    // --- what the kinds' factories set ---
    void setUdpPorts(quint16 local, quint16 controller);
    void setFoundTextOverride(const QString& text) { foundTextOverride = text; }
    void setFileType(const QString& name, const QStringList& extensions);

    // --- connection and settings ---
    bool GetUDPPorts(quint16& local, quint16& controller) override;
    bool GetTCPPort(quint16& port) override;
    bool GetUsbIds(QList<quint32>& ids) override;
    void LoadConnectionSettings(Connection* transport) override;
    void LoadDeviceSettings() override;
    bool IsRuidaDevice() override { return true; }
    QStringList GetModelNames() override;
    bool Connect() override;
    QString GetDeviceName() override;
    int GetLaserCount() override;
    int GetLaserOutputMask() override;
    bool CanReadMotionParams() override { return true; }
    bool HasControllerInfo() override { return true; }
    bool SupportsStartFromModes() override { return true; }

    // --- capabilities ---
    bool SupportsFrameBoundsCheck() override { return true; }
    bool HasZAxis() override { return true; }
    bool SupportsNegativeZ() override { return false; }
    bool SupportsFocus() override { return true; }
    bool SupportsMaterialHeight() override { return true; }
    bool SupportsCutThrough() override { return true; }
    bool SupportsDotMode() override { return true; }
    bool SupportsFrequency(float) override { return true; }
    int SupportsDefaultSpeed() override { return 1; }
    int SupportsDefaultPower() override { return 1; }
    bool SupportsJobStartDelay() override { return true; }
    bool SupportsJobEndDelay() override { return true; }
    bool SupportsNetworkTimeout() override { return true; }
    bool RotaryAxisAllowed(int axis) override;
    int RotaryAxisUnits(int axis) override;
    bool SupportsFeeder() override { return true; }
    bool SupportsFeedFirst() override { return true; }
    bool SupportsFeedPause() override { return true; }
    bool SupportsRotary() override;
    bool RotaryNeedsController() override { return true; }
    bool ZJogInverted() override { return true; }
    int GetJogCoordinateMode(float) override;
    bool SupportsContinuousJog() override { return true; }
    bool CanContinuousJogZ() override { return true; }
    bool CanContinuousJogA() override { return true; }
    bool SupportsFileDownload() override { return true; }
    bool SupportsFileRunTime() override { return true; }

    // --- job files ---
    QString GetFileTypeName() override { return fileTypeName; }
    QStringList GetJobFileExtensions() override { return fileExtensions; }

    // --- what the device discovery reads ---
    QString modelName() const override { return modelShortName; }

    // --- model ---
    int modelNumber() const { return model; }
    bool IsRdcClass() const;
    bool IsRdcNewClass() const;
    bool IsURotaryModel() const;
    int laserMaskInUse() const { return laserMask; }
    bool combinesXYMoves() const { return combinedXYMove; }
    bool magicProbePending() const { return probeMagicPending; }
    quint8 currentMagic() const { return codec.magic(); }
    int networkTimeoutMs() const { return networkTimeout; }

    // --- command channel (callers hold a ConnectionLock unless said) ---
    // Sends a packet scrambled with the current magic and awaits its
    // acknowledgement as the transport kind requires (none on serial and FTDI).
    bool sendPacket(const QByteArray& packet);
    // As sendPacket, but hands out the first byte received and fails at once on
    // a wrong one.
    bool sendPacketCapture(const QByteArray& packet, quint8& firstByte);
    bool requestRegister(quint16 reg);
    // One reply of `length` bytes, unscrambled (800 ms).
    bool readReply(QByteArray& reply, int length);
    // A reply ended by a 0x00 byte, unscrambled (800 ms).
    bool readReplyText(QByteArray& reply);
    // requestRegister and readReply of the 9-byte reply; the value it carries.
    bool readRegister(quint16 reg, qint32* value = nullptr);
    // The query of the magic probe: shorter waits, and the first byte received.
    bool queryRegister(quint16 reg, QByteArray& reply, int length, quint8& firstByte);
    bool writeRegister(quint16 reg, qint32 value);
    bool sendCommand(quint16 command);
    bool sendCommand14(quint16 command, int value);
    bool sendCommand32(quint16 command, qint32 value);
    bool sendMoveAxis(quint16 axisCode, qint32 micrometres);
    bool sendMoveXY(quint16 axisCode, qint32 x, qint32 y);
    // Takes the lock. Finds the magic (scanning the candidates while it is not
    // known) and identifies the controller.
    bool probeMagic();
    // Take the lock. The status word (bit 0 a job runs, bit 1 paused, bit 17 a
    // frame runs); readStatus also reads the travel and position registers.
    bool readStatus(qint32& status);
    bool readStatusWord(qint32& status);
    // Takes the lock: the controller answers and runs no job.
    bool checkIdle();

protected:
    // A packet with its two checksum bytes and the command bytes, scrambled.
    QByteArray makePacket(const QByteArray& command) const;

private:
    // Shared by the channel and the identification: the pause a connection lock lets the link
    // settle, the length of a register reply and the register that holds the hardware id.
    static constexpr int kSettleMs = 150;
    static constexpr int kReplyLength = 9;
    static constexpr quint16 kHardwareIdRegister = 0x057E;

    enum class Wait { Acknowledgement, Capture };
    bool sendScrambled(const QByteArray& packet, Wait wait, quint8* firstByte);
    bool awaitAcknowledgement(Wait wait, int timeoutMs, quint8* firstByte);
    bool receiveReply(QByteArray& reply, int length, int timeoutMs);
    void setMagicIndex(int index);
    bool identify(qint32 hardwareId);
    bool readSetUpRegisters();
    int lockTimeout() const { return networkTimeout; }

    // --- kind ---
    quint16 localUdpPort = kLocalUdpPort;
    quint16 controllerPort = kControllerPort;
    QString foundTextOverride;
    QString fileTypeName;
    QStringList fileExtensions;

    // --- controller ---
    QString modelShortName;
    int model = int(RuidaModel::RDC644XG);
    quint8 laserMask = 1;
    bool combinedXYMove = true;

    // --- channel ---
    RuidaCodec codec;
    int magicIndex = 0;
    bool probeMagicPending = true;
    bool longAckWait = false;

    // --- device keys ---
    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    bool EnableU = false;
    bool UmbrixPolar = false;
    bool KT332NZ_Remap = true;
    bool FrameBoundsCheck = true;
    bool Laser2Enabled = false;
    int networkTimeout = 5000; // "NetworkTimeout", ms
    float JobStartDelay = 0.0f;
    float JobEndDelay = 0.0f;
};

// What the kinds' factories make of a new driver: the Ruida kind's file type,
// and the ZhiYuan kind's controller port, found-text and file type.
void setUpRuidaKind(Protocol_Ruida& driver);
void setUpZhiYuanKind(Protocol_Ruida& driver);
