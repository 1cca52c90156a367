#pragma once

#include "laser/dsp/DspSettingTable.h"
#include "laser/dsp/Protocol_DSP.h"
#include "laser/dsp/XorDspJobWalk.h"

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
    // How long a transfer or framing move waits for each answer; tests shorten it.
    void setLongReplyWaitMs(int ms) { longReplyWaitMs = ms; }

    // Reads the work area with the current key; true when the exchange succeeded.
    bool probeKey();
    // The key probe; posts "Found TopWisdom device" when the controller answers.
    bool Connect() override;
    QString GetFileTypeName() override { return QStringLiteral("OUT file"); }

    // --- job data ---
    QStringList GetJobFileExtensions() override;
    // The job data; a machine file is masked whole with the key.
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;

    // --- small commands (the lock is the caller's) ---
    bool sendOpcode(quint8 opcode);
    bool sendCommandWord(quint16 command);
    static constexpr quint16 kStopWord = 0xD101;
    // Stop's abort on the wire at once (its acknowledged copy confirms it).
    void writeStopWord();
    // A framing move to (x, y) µm, with the long wait of a slow move.
    bool frameMoveTo(qint32 x, qint32 y);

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

    // --- job sending ---
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override;
    int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                   bool machineFileForm = false) override;
    int transferJob(QByteArray job, bool upload, const QString& proposedName = {});

    // --- controller settings (Protocol_Topwisdom_Settings.cpp): one batch request, one batch packet ---
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    // The map changes only when the read succeeded.
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    // A value the register cannot hold refuses the whole write before anything is sent.
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;

    // --- controller files ---
    bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo) override;
    bool RunFile(int index) override;
    bool RunFileByName(const QString& name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString& name) override;
    bool DeleteAllFiles() override;
    QMap<QString, int> GetStepsSettingIds() override;
    // The stored name at a list index, its zero byte kept ("NAMEOUT" as "NAME.OUT").
    bool readFileName(int index, QByteArray& name);
    // The list index of a stored name (without its zero byte); -1 when absent.
    bool findFileIndex(const QByteArray& name, int& index);

protected:
    bool ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs);
    bool WriteSettingRegisters(const DspRegisterPairs& pairs);
    static constexpr int kSettleMs = 150;

    void WriteJobHeader(CutBuilder& cuts, const JobSettings& job, const XorDspJobOrigin& origin, QByteArray& out);
    static constexpr int kRecordLength = 9; // D4 01 hi lo and five 7-bit groups

    bool sendMoveSpeed(float speed);
    // Reads registers; `answered` tells whether the exchange succeeded.
    QMap<quint16, qint32> queryRegisters(const QList<quint16>& registers, bool& answered);
    bool fileCommand(quint8 command, int index, bool twice = false);
    bool readRunningTime(int index, qint64& ms);
    // Runs `operation` on the file of that name; false when none has it.
    bool onFileNamed(const QString& name, bool (Protocol_Topwisdom::*operation)(int));

    char continuousJogStopWord = 0; // the stop of the press-and-hold jog last started
    bool keyProbe = true; // the key is not known: the next Connect searches it
    bool slowCommands = false;
    quint8 key = 0x63;
    quint16 key16 = 0x6363;
    int keyIndex = 0;
    bool longWait = false; // a job transfer or a framing move: longer waits, a second try
    int replyHeaderOffset = 0;
    int connectTimeoutMs = 5000; // fixed: no device key sets it
    int longReplyWaitMs = 6000;

    // --- device keys ---
    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    quint16 MachineSignature = 0;
};
