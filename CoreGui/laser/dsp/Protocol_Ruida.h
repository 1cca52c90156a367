#pragma once

#include "base/ReplyFlag.h"
#include "laser/dsp/DspSettingTable.h"
#include "laser/dsp/RuidaCodec.h"
#include "laser/dsp/RuidaModels.h"
#include "laser/dsp/Protocol_DSP.h"
#include "geometry/Rect2.h"
#include "job/JobSettings.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CutSetting;
class PathShape;
class ProgressReporter;
class ToolState;
class ToolPosition;
class RuidaJobStream;
struct PathPrim;
struct SubLayer;

// The limits of the driver's long waits; tests shorten them.
struct RuidaTiming {
    int frameEndMs = 60000;      // a traced frame's end
    int frameFirstPollMs = 500;  // before the first status read of that wait
    int framePollMs = 200;
    int deletionWaitMs = 60000;  // the controller's return after deleting a file
    int deletionPollMs = 250;
};

// The driver of Ruida controllers (also the ZhiYuan kind, which differs in its
// controller port, file type and found-text). It has no thread of its own:
// every operation runs on the caller's thread, holds a ConnectionLock on the
// transport for its command block and waits, bounded, for the controller.
//
// Its files: this one (object, device keys, transport set-up and the small
// answers), Protocol_Ruida_Channel.cpp (packets, acknowledgements, register
// reads and the magic probe), Protocol_Ruida_Connect.cpp (Connect and the
// identification of the controller), Protocol_Ruida_Job*.cpp, _LayerTable and
// _Previews (the job language), Protocol_Ruida_Control.cpp (machine control)
// and Protocol_Ruida_Files.cpp (the controller's stored files).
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
    int ControllerModel() override { return model; }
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
    // Not on the RDLC320, nor on a KT332N whose Z motor is wired to U.
    bool HasUAxis() override;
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
    // Appends the job in the controller's job language; with toFile the whole
    // buffer is scrambled as a machine file. Reads the laser frequencies from
    // the controller when a layer overrides its frequency; never fails.
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;

    // --- job sending (Protocol_Ruida_Send.cpp); ProtocolTransferResults ---
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override;
    // Stores the job under the proposed name (else one derived from the
    // project's file name), after the checks of memory, file count and an
    // existing file of that name; the name used becomes the document's sendName.
    int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                   bool machineFileForm = false) override;
    // What both do; the progress it opens stays open until the caller closes it.
    int transferJob(const QByteArray& data, bool machineFileForm, bool upload, bool runAfter,
                    const QString& proposedName = {});
    // The plain stream of a job; a machine file is unscrambled with its own magic.
    static QByteArray plainJob(const QByteArray& data, bool machineFileForm);
    // The command bytes of the next packet from `at`, at most `room` of them
    // (a send's first command even when longer).
    static QByteArray nextPacketBytes(const QByteArray& job, qsizetype at, int room, bool upload);

    // --- what the device discovery reads ---
    QString modelName() const override { return modelShortName; }

    // --- model ---
    int modelNumber() const { return model; }
    // What identification sets; a job for a controller not at hand (a machine
    // file, a test) takes the model it is written for.
    void setModelNumber(int number) { model = number; }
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
    // The packet on the wire at once; its acknowledgement is left to the next
    // exchange, which drops what waits from before.
    void writePacketUnacknowledged(const QByteArray& packet);
    bool requestRegister(quint16 reg);
    // The 9-byte reply of the register, unscrambled (800 ms).
    bool readReply(QByteArray& reply, quint16 reg);
    // A reply ended by a 0x00 byte, unscrambled (800 ms); one that does not
    // start with `start` (when given) is dropped and the wait goes on.
    bool readReplyText(QByteArray& reply, const QByteArray& start = {});
    // requestRegister and readReply of the 9-byte reply; the value it carries.
    // A reply of another register (an earlier request's, come after its own
    // wait ran out) is never taken for it.
    bool readRegister(quint16 reg, qint32* value = nullptr);
    // The same for a text register: the reply with its 4-byte header and 0x00.
    bool readRegisterText(quint16 reg, QByteArray& text);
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

    void setTiming(const RuidaTiming& value) { timing = value; }
    // The clock the waits for acknowledgements and replies are measured on (a
    // test's stands still while its fake controller still owes an answer).
    void setWaitClock(ReplyFlag::Clock clock) { waitClock = std::move(clock); }

    // --- machine control (Protocol_Ruida_Control.cpp); each takes the lock ---
    bool Home(float speed) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool MoveA(float a, float speed, float powerPercent, int coordinateMode) override;
    bool JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                int coordinateMode) override;
    bool StartContinuousJog(char axis, float direction, float speed) override;
    // Ends the motion the last start began, whatever the mirror flags are now.
    bool StopContinuousJog() override;
    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool GetPositionXY(float* x, float* y) override;
    bool IsPaused() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool FocusZ() override;
    bool SetUserOrigin(int frame) override;
    bool ClearUserOrigin() override;
    bool GetUserOrigin(float xy[2]) override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& jobSettings, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    // --- controller settings (Protocol_Ruida_Settings.cpp); each takes the lock ---
    // The rows of the model found at connection.
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    // Reads every register of the model's table; the map changes only when all answered.
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    // Writes the changed registers (a bit-field register once, merged into its
    // value as read), then the two closing writes. A value the register cannot
    // hold refuses the whole write before anything is sent.
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;

    // The time estimate's limits from the settings table.
    bool ReadMotionParams(MotionSimSettings& params) override;
    // The same from the settings last read (and written since) on this
    // connection, with no traffic; false before a read.
    bool KnownMotionParams(MotionSimSettings& params) override;

    // --- counters, rotary and scanning offsets (Protocol_Ruida_Registers.cpp) ---
    // Connects again, then appends the life-time counters and the firmware version.
    bool GetJobStatistics(QString& text) override;
    bool LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter) override;
    // Only on the model's rotary axis; values the registers cannot hold send nothing.
    bool SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter) override;
    bool GetRotaryEnabled(bool* enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    // The table of laser 0 (first) or 1 (second) is valid: signed, at most 16
    // entries (the Korun also takes an unsigned header); never while a job runs.
    bool SupportsScanOffsets(int laser) override;
    bool ReadScanOffsets(QList<ScanOffsetEntry>& entries, int laser) override;
    // Writes the first 16 entries and a signed header of their number.
    bool WriteScanOffsets(const QList<ScanOffsetEntry>& entries, int laser) override;
    // Seconds as "h:mm:ss".
    static QString formatHms(qint64 seconds);
    // The counters' name for formatDuration.
    static QString formatDurationMs(qint64 ms) { return formatDuration(ms); }

    // --- controller files (Protocol_Ruida_Files.cpp); files by 0-based index ---
    bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo) override;
    bool FilesByIndex() override { return true; }
    bool RunFile(int index) override;
    bool RunFileByName(const QString& name) override;
    // Asks the controller to calculate the file's run time.
    bool GetFileRunTime(int index) override;
    bool GetFileRunTimeByName(const QString& name) override;
    // True only when the controller came back after the deletion.
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString& name) override;
    bool DeleteAllFiles() override;
    // The axes' step-length registers; the settings editor keeps those it read.
    QMap<QString, int> GetStepsSettingIds() override;
    // Looks a stored name up, exactly and case-sensitively; index -1 when no
    // file has it. False when the controller did not answer. The progress it
    // opened stays open when the file was found (closeProgress).
    bool findFile(const QByteArray& name, int& index);
    // Milliseconds as "m:ss", or "h:mm:ss" from an hour on, rounded.
    static QString formatDuration(qint64 ms);

protected:
    // A packet with its two checksum bytes and the command bytes, scrambled.
    QByteArray makePacket(const QByteArray& command) const;

private:
    // Shared by the channel and the identification: the pause a connection lock lets the link
    // settle, the length of a register reply and the register that holds the hardware id.
    static constexpr int kSettleMs = 150;
    static constexpr int kReplyLength = 9;
    static constexpr quint16 kHardwareIdRegister = 0x057E;
    // --- controller settings ---
    // The table's values as last read on this connection, with the writes
    // since; empty until a read. The settings dialog reads and writes them
    // while the window estimates from them.
    QMutex knownSettingsMutex;
    QMap<int, QVariant> knownSettings;
    void keepSettings(const QMap<int, QVariant>& values, bool replace);
    bool ReadSettingRegisters(const QList<quint16>& registers, DspRegisterPairs& pairs);
    bool WriteSettingRegisters(const DspRegisterPairs& pairs);
    bool writeEndRegisters();
    // The models that want both closing registers read before they are written.
    bool readEndRegistersFirst();
    bool scanOffsetHeader(int laser, int& count);

    // --- job encoding (Protocol_Ruida_Job*.cpp) ---
    void readLaserFrequencies();
    void WritePreamble(const JobSettings& job, RuidaJobStream& out);
    void WriteJobHeader(CutBuilder& cuts, const JobSettings& job, RuidaJobStream& out);
    void WriteLayerTable(CutBuilder& cuts, RuidaJobStream& out);
    void WriteJobBody(CutBuilder& cuts, const JobSettings& job, RuidaJobStream& out);
    void WriteBodyPrologue(CutBuilder& cuts, const JobSettings& job, RuidaJobStream& out);
    void WritePath(CutBuilder& cuts, const JobSettings& job, int index, RuidaJobStream& out);
    void WriteOvercut(PathShape& path, const SubLayer& p, int layer, int mask, bool varying, float& lastFactor,
                      int previousVertex, RuidaJobStream& out);
    void WriteJobTrailer(RuidaJobStream& out);
    int WriteLayerStart(const JobSettings& job, CutSetting& setting, const CutSetting* previous, PathShape& path,
                        RuidaJobStream& out);
    void WriteLayerPowers(const SubLayer& p, float factor, RuidaJobStream& out);
    void WriteSegmentPower(const PathPrim& prim, int layer, int mask, PathShape& path, float& lastFactor,
                           RuidaJobStream& out);
    void WriteImmediatePower(int mask, float factor, RuidaJobStream& out);
    void WriteAxisPreface(const JobSettings& job, RuidaJobStream& out);
    bool WriteZMove(float z, RuidaJobStream& out);
    bool WriteUMove(float u, RuidaJobStream& out);
    void WritePreviewImages(CutBuilder& cuts, RuidaJobStream& out);
    // Moves and cuts to a target in micrometres before the origin comes off.
    void writeMove(double umX, double umY, bool absolute, RuidaJobStream& out);
    void writeCut(double umX, double umY, RuidaJobStream& out);
    void writeStep(quint8 absolute, double umX, double umY, bool forceAbsolute, bool isCut, RuidaJobStream& out);
    // --- machine control ---
    void recordHead(const ToolPosition& target, int coordinateMode);
    bool sendSpeedAndPower(float speed, float powerPercent);
    bool moveOneAxis(int axis, int toolAxis, float value, float speed, float powerPercent, int coordinateMode);
    bool readPositionRegisters(float& x, float& y);
    // Stop's abort (D8 01) on the wire at once, and its look at the status word.
    void sendStopPacket();
    bool controllerAtRest();
    bool traceMove(qint32 x, qint32 y, qint32& currentX, qint32& currentY);
    bool waitForFrameEnd();
    // --- job sending ---
    int checkBeforeTransfer(qsizetype size, qint32& fileCount);
    int prepareUpload(const QString& proposed, qint32 fileCount, QByteArray& name);
    int replaceStoredFile(int index, bool overwrite);
    int packetLimit(bool upload) const;
    bool sendJobPackets(const QByteArray& job, bool upload);
    // --- controller files ---
    bool readyForFileCommand();
    bool sendFileCommand(quint8 command, int index);
    bool connectIfUnknown();
    bool listFileRecords(QList<ControllerFileEntry>& files, int count);
    bool listFileNames(QList<ControllerFileEntry>& files, int count, bool withInfo);
    bool waitForDeletion();

    double vertexUmX(const PathShape& path, int vertex) const;
    double vertexUmY(const PathShape& path, int vertex) const;
    int layerScanMode(const CutSetting& setting, float angle) const;
    bool feedsFirst(const JobSettings& job) const { return job.feederEnabled && job.feedFirst; }
    bool remapsZToU() const;

    enum class Wait { Acknowledgement, Capture };
    bool sendScrambled(const QByteArray& packet, Wait wait, quint8* firstByte);
    bool awaitAcknowledgement(Wait wait, int timeoutMs, quint8* firstByte);
    bool receiveReply(QByteArray& reply, int length, int timeoutMs, const QByteArray& start);
    bool gatherReply(QByteArray& reply, int timeoutMs, const QByteArray& start,
                     const std::function<bool(const QByteArray&)>& complete);
    // Drops what came before the reply that starts with `start` (scrambled).
    void dropLateReplies(QByteArray& arrived, const QByteArray& start, bool network) const;
    void setMagicIndex(int index);
    bool identify(qint32 hardwareId);
    bool readSetUpRegisters();
    int lockTimeout() const { return networkTimeout; }

    // What one job's encoding keeps while it writes (reset by every GenerateCuts).
    struct JobState {
        float originX = 0.0f; // mm; the process offset joins it in the body
        float originY = 0.0f;
        qint32 originUmX = 0;
        qint32 originUmY = 0;
        float startZ = 0.0f;
        Rect2 bounds; // of the whole job, relative to the origin
        qint32 currentZ = 0; // µm, this stream's own bookkeeping
        qint32 currentU = 0;
        struct Position {
            qint32 x = 0; // µm, relative to the origin
            qint32 y = 0;
        };
        // Where the last move or cut went; none before the first path's
        // first move, which is then written absolute whatever the target.
        std::optional<Position> last = Position{};
        qint64 travelX = 0; // µm cut along each axis
        qint64 travelY = 0;
        float laser2OffsetX = 0.0f;
        float laser2OffsetY = 0.0f;
        bool frequencyOverride = false;
        int laser1Frequency = 20000;
        int laser2Frequency = 20000;
        float pathDx = 0.0f; // the laser-2 offset of the layer being written
        float pathDy = 0.0f;
        double currentUmX = 0.0; // the cut's target before rounding
        double currentUmY = 0.0;
        const CutSetting* previousSetting = nullptr;
        bool previousSecondary = false;
        bool previousScanLine = false;
        float previousAngle = 0.0f;
        bool firstPath = true;
        int layerNumber = 0; // as the last layer start sent it
    };
    JobState enc;
    RuidaTiming timing;
    ReplyFlag::Clock waitClock = ReplyFlag::steadyClock(); // hook-default: the steady clock
    // The stop command of the press-and-hold jog last started; 0 for none.
    quint8 continuousJogStop = 0;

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
    bool Laser1IsFiber = false;
    bool Laser2IsFiber = false;
    int networkTimeout = 5000; // "NetworkTimeout", ms
    float JobStartDelay = 0.0f;
    float JobEndDelay = 0.0f;
};

// What the kinds' factories make of a new driver: the Ruida kind's file type,
// and the ZhiYuan kind's controller port, found-text and file type.
void setUpRuidaKind(Protocol_Ruida& driver);
void setUpZhiYuanKind(Protocol_Ruida& driver);

// The controller model of `driver` when it is the Ruida kind (named "Ruida"),
// as a RuidaModel number; -1 for any other driver.
int ruidaModelNumber(Protocol* driver);
// Ruida models whose air output switches between high and low.
bool ruidaHasHighAir(Protocol* driver);
// The GWeike cloud controller, which the material thickness steers.
bool ruidaIsGweikeCloud(Protocol* driver);
