#pragma once

#include "laser/dsp/DspSettingTable.h"
#include "laser/dsp/Protocol_DSP.h"
#include "laser/dsp/XorDspJobWalk.h"

#include <QList>
#include <QMap>

#include <array>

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
    QStringList GetJobFileExtensions() override;
    // The job data; a machine file is masked whole with the key.
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;

    // --- register queries (the lock is taken inside) ---
    // The work area (mm) into the reported travel; true when the height came.
    bool readWorkArea();
    // The device discovery reads the work area after connecting.
    void queryDevice() override { readWorkArea(); }
    // Whether register 0x076D marks new firmware (0xAAAA); false when unanswered.
    bool queryNewFirmware(bool& isNew);
    // 0 is idle; bit 0 set means a job runs.
    bool readMachineStatus(int& status);
    // Stop's abort on the wire at once, and its look at the controller: the
    // machine status reads idle (0).
    void writeStopWord();
    bool controllerAtRest();
    static constexpr quint16 kStopWord = 0xD845;
    // The controller's origin mode as a start-from mode (0 current position,
    // 1 user origin, 2 absolute); an unanswered query leaves `startFrom`.
    bool readOnOffRegister(int& startFrom);

    // --- connecting and small commands ---
    // The key search by position queries; posts the controller family found.
    bool Connect() override;
    bool sendCommandWord(quint16 command);
    bool moveTo(qint32 x, qint32 y);

    // --- machine control ---
    bool GetPositionXY(float* x, float* y) override;
    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool GetUserOrigin(float xy[2]) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    // The controller moves Z only within jobs.
    bool JogZ(float, float, float, int) override { return true; }
    bool Home(float speed) override;
    bool SetUserOrigin(int frame) override;
    bool ClearUserOrigin() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool StartContinuousJog(char axis, float direction, float speed) override;
    bool StopContinuousJog() override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    // How long a framing move may take before the next corner; tests shorten it.
    void setFrameCornerWaitMs(int ms) { frameCornerWaitMs = ms; }

    // --- job sending ---
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override;
    int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                   bool machineFileForm = false) override;
    int transferJob(QByteArray job, bool machineFileForm, bool upload, const QString& proposedName = {});

    // --- controller settings (Protocol_Trocen_Settings.cpp): one batch request, one batch packet ---
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    // The map changes only when the read succeeded.
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    // A value the register cannot hold refuses the whole write before anything is sent.
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;
    // The time estimate's limits from the settings table.
    bool ReadMotionParams(MotionSimSettings& params) override;

    // --- controller files ---
    bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo) override;
    bool RunFile(int index) override;
    bool RunFileByName(const QString& name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString& name) override;
    bool DeleteAllFiles() override;
    // Offers no such operation either, but lets a progress left open go first.
    bool FileOperationByName(const QString& name, bool flag) override;
    QMap<QString, int> GetStepsSettingIds() override;

protected:
    bool ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs);
    bool WriteSettingRegisters(const DspRegisterPairs& pairs);
    static constexpr int kSettleMs = 150;
    static constexpr int kRecordLength = 9; // D7 01 hi lo and five 7-bit groups
    // Datagram replies begin with it; stream replies carry none.
    static constexpr int kAcknowledgementLength = 4;

    void WriteJobHeader(CutBuilder& cuts, const JobSettings& job, const XorDspJobOrigin& origin, QByteArray& out);
    void WritePreviewImages(CutBuilder& cuts, QByteArray& out);
    void WriteLayerTable(CutBuilder& cuts, QByteArray& out);
    bool connectedTransport() const;
    // Reads (x, y) and, when asked, z and u; true when the last asked record came.
    bool readPositions(float& x, float& y, float* z, float* u);
    // The key a machine file was masked with: its first byte unmasks to D8.
    quint8 machineFileKey(const QByteArray& job) const;
    int chooseUploadName(const QString& proposed, QByteArray& name);
    int sendJobPackets(const QByteArray& job);
    bool waitUntilIdle();
    bool trocenFileCommand(quint8 command, int index, bool twice = false);
    bool listFileNames(QList<ControllerFileEntry>& files);
    void takeBatchNames(const QByteArray& reply, int first, int batch, QList<ControllerFileEntry>& files) const;

    int frameCornerWaitMs = 10000;
    // A masked packet of register reads.
    QByteArray registerQuery(const QList<quint16>& registers) const;

    quint16 localUdpPort = kLocalUdpPort;
    quint16 controllerPort = kControllerPort;
    bool keyProbe = true; // the key is not known: the next Connect searches it
    bool slowCommands = false;
    bool newFirmware = false;
    // The keys Trocen controllers mask with: AWC controllers, then the LightObject X7 DSP family.
    static constexpr quint8 kAwcKey = 0x7D;
    static constexpr std::array<quint8, 2> kKeys{kAwcKey, 0x7A};
    quint8 key = kAwcKey;
    quint16 key16 = 0x7D7D;
    int keyIndex = 0;
    bool longWait = false; // a job transfer or a framing move: longer waits, a second try
    // Datagram replies carry a header of four bytes; serial and USB ones none.
    int replyHeaderOffset = 4;

    // --- device keys ---
    int networkTimeout = 6000; // "NetworkTimeout", ms
    bool Laser2Enabled = false;
};
