#pragma once

#include "geometry/Point2.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <atomic>
#include <optional>

class Connection;
class CutBuilder;
class CutSetting;
class FramePointList;
class JobSettings;
class ToolPosition;
struct BoardMotorInfo;
struct ControllerFileEntry;
struct GalvoRotaryConfig;
struct MachineSettingRow;
struct MotionSimSettings;
struct Point2;
struct ProtocolSettingItem;
struct ScanOffsetEntry;
struct UserDevice;

// Results of SendJob and UploadFile.
enum ProtocolTransferResult : int {
    TransferOk = 0,
    TransferNothingDone = 1, // cancelled or refused
    TransferFailed = 2,
};

// The last position report of a G-code controller: X, Y, Z and the fourth axis
// of each of the three positions, and the tool length offset.
struct ProtocolPositionReport {
    float workOffset[4] = {};
    float machinePos[4] = {};
    float workPos[4] = {};
    float toolLengthOffset = 0.0f;
};

// The abstract device driver: the one object through which the program talks to
// a machine of any kind. Almost everything is a virtual operation with a
// harmless default; each family overrides what its controller supports.
//
// Conventions: operations never throw. A capability question takes no
// arguments, returns bool and never touches the machine. A command returns true
// when the request was accepted and false when the driver is not connected, is
// busy or does not support it, and shows nothing itself: the caller reports.
// Positions are float millimetres, speeds mm/s, times seconds.
//
// Every operation is called on the GUI thread. The fields below are also read
// by the families' worker threads, so each is atomic.
class Protocol : public QObject
{
    Q_OBJECT

public:
    Protocol();
    ~Protocol() override;

    void setMsgCallback(ProtocolMsgCallback* callback) { msgCallback.store(callback); }
    ProtocolMsgCallback* messageCallback() const { return msgCallback.load(); }
    UserDevice* attachedDevice() const { return device.load(); }
    Connection* transport() const { return connection.load(); }
    CutSetting* cutSettingInOutput() const { return currentCutSetting.load(); }
    void setCutSettingInOutput(CutSetting* setting) { currentCutSetting.store(setting); }

    // Ends and joins the driver's own threads. Owners call it before deleting
    // a driver: a thread still running while the destructors run would call
    // overrides of parts already destroyed.
    virtual void stopThreads() {}

    // --- Connection and settings ---
    virtual bool GetUDPPorts(quint16& port1, quint16& port2);
    virtual bool GetTCPPort(quint16& port);
    // Appends the USB ids (product and vendor, 16 bits each) of the controller.
    virtual bool GetUsbIds(QList<quint32>& ids);
    // Keeps and configures the transport; the driver never creates or frees it.
    virtual void LoadConnectionSettings(Connection* connection) = 0;
    virtual void LoadDeviceSettings();
    virtual void ApplySettings(UserDevice* device);
    virtual bool IsTextProtocol();
    // Primary raster axis from swapXY (0 X, 1 Y) and the axis sign; returns the
    // primary letter's character code.
    virtual int SetAxisMapping(int swapXY, bool negativeWorkspace);
    // The driver exchanges data with a machine at all.
    virtual bool AllowsComms();

    // --- Identity and lasers ---
    virtual bool IsRuidaDevice();
    virtual QStringList GetModelNames();
    // The detected controller model's number in the driver's own numbering;
    // -1 where the driver tells models apart by none.
    virtual int ControllerModel();
    virtual bool Connect() = 0;
    // Display name, also compared by callers to recognise families.
    virtual QString GetDeviceName() = 0;
    virtual bool SupportsSettingsFetch();
    virtual bool IsCustomGCode();
    // Also "xTool output rule" for the rasteriser (line step along the old line, then across).
    virtual bool IsXToolDevice();
    virtual int GetLaserCount();
    // Both low bits set: the laser output may be chosen per layer.
    virtual int GetLaserOutputMask();
    virtual bool HasMachineSettings();

    // --- Controller settings ---
    virtual void GetMachineSettingsList(QList<MachineSettingRow>& rows);
    virtual bool ReadMachineSettings(QMap<int, QVariant>& values);
    virtual bool WriteMachineSettings(const QMap<int, QVariant>& changed);
    // Why the last WriteMachineSettings refused to write, naming the setting; empty when it did not refuse.
    virtual QString MachineSettingsError();
    virtual bool CanReadMotionParams();
    // Fills maximum speeds and accelerations from the controller's own settings.
    virtual bool ReadMotionParams(MotionSimSettings& params);
    // The same from what the driver has already read (no traffic); false
    // when it has not read them.
    virtual bool KnownMotionParams(MotionSimSettings& params);
    virtual bool SupportsDTR();
    virtual bool HasControllerInfo();
    virtual bool GetJobStatistics(QString& text);

    // --- Port options and start-from modes ---
    virtual bool SupportsBaudRate();
    virtual int GetBaudRate();
    virtual void SetBaudRate(int rate);
    virtual bool AllowsAutoPort();
    virtual bool SupportsGCodeClustering();
    virtual bool SupportsStartFromModes();
    virtual bool HasControllerOriginSetting();

    // --- Origin and finish position ---
    virtual bool SupportsUserOrigin();
    virtual bool SetUserOrigin(int frame);
    virtual bool ClearUserOrigin();
    virtual bool HasUserOrigin();
    virtual bool GetUserOrigin(float xy[2]);
    virtual bool SupportsUserFinish();
    // Takes the current position as the finish position (after a bounds question).
    virtual bool SetUserFinish();
    // Where the head goes once a job started at `start` in this origin mode
    // (JobSettings::OriginMode) is cut, in the job's coordinates; none where
    // it stays at the last cut or the driver cannot tell.
    virtual std::optional<Point2> JobFinishPosition(int originMode, const Point2& start);
    virtual bool ChecksBoundsInController();
    virtual bool SupportsFrameBoundsCheck();
    virtual bool SupportsProgressOutput();
    virtual float GetProgressInterval();
    virtual int GetProgressMode();

    // --- Axes, heights and console ---
    virtual bool HasZAxis();
    virtual bool CanMoveZ();
    virtual bool DefaultRelativeZOnly();
    virtual bool SupportsNegativeZ();
    virtual bool SupportsFocus();
    virtual bool HasAAxis();
    virtual bool HasUAxis();
    virtual bool SupportsMaterialHeight();
    virtual bool SupportsSupportHeight();
    virtual bool SupportsSkipWhite();
    // The driver talks text to the controller: console enabled, messages go there.
    virtual bool SupportsConsole();
    virtual bool SendCommand(const QByteArray& text, bool wait);
    virtual bool IsGCodeDevice();
    // A controller of the GRBL firmware family, to which the settings fetch,
    // the workpiece-offset check and the $J jog options apply. Wider than
    // IsGrblDialect, whose layer options only GRBL itself honours.
    virtual bool IsGrblBased();
    virtual bool IsGalvo();
    virtual bool FinePulseWidth();
    virtual bool IsExternalFrameTriggered();
    virtual bool IsExternalStartTriggered();
    virtual bool IsExternalStopTriggered();

    // --- Layer options offered by the cut-setting editors and honoured by the job builder ---
    virtual bool IsGrblDialect();
    virtual bool SupportsCutThrough();
    virtual bool SupportsStartEndPause();
    virtual bool SupportsDotMode();
    virtual bool SupportsOverscanPercent();
    virtual bool SupportsG0Overscan();
    virtual bool SupportsMachineCoordinates();
    virtual bool SupportsOutlineFrame();
    virtual bool SupportsMinPower();
    virtual bool SupportsFrequency(float value);
    virtual bool SupportsPulseWidth();
    virtual bool SupportsMaxPower();
    virtual bool SupportsPPI();
    virtual bool SupportsAirAssistPower();
    virtual bool SupportsAutoAirAssist();
    // Pausing is immediate, so "FastPausing" is neither offered nor used.
    virtual bool HasInstantPause();
    virtual int SupportsDefaultSpeed();
    virtual int SupportsDefaultPower();
    virtual bool SupportsJobStartDelay();
    virtual bool SupportsJobEndDelay();
    virtual bool SupportsNetworkTimeout();
    virtual bool SupportsFloodFill();
    virtual bool SupportsSecondLaserPort();
    virtual bool HasSecondLaserPort();
    virtual bool SupportsSScale();
    virtual float GetSScale();
    virtual void SetSScale(float value);
    virtual bool SupportsToolIndex();
    virtual bool SupportsM3LaserMode();
    virtual bool SupportsInlinePower();
    virtual bool SupportsLaserFire();
    virtual bool SupportsAirAssist();

    // --- Command texts (empty when the driver has none) ---
    virtual QByteArray LaserOnCommand(float powerPercent);
    virtual QByteArray LaserOffCommand();
    virtual QByteArray ToolOnCommand(float powerPercent);
    virtual QByteArray ToolOffCommand();
    virtual QByteArray AirOffCommand();
    virtual QByteArray AirOnCommand();
    virtual QByteArray CoolantOffCommand();
    virtual QByteArray CoolantOnCommand();
    virtual QByteArray VacuumOffCommand();
    virtual QByteArray VacuumOnCommand();

    // --- Rotary attachment and cylinder correction ---
    // Axis numbers 1 to 4 as "rotaryAxis" numbers them.
    virtual bool RotaryAxisAllowed(int axis);
    // 1: the axis turns in degrees; 2: the controller handles the rotary; 0 otherwise.
    virtual int RotaryAxisUnits(int axis);
    virtual bool SupportsFeeder();
    virtual bool SupportsFeedFirst();
    virtual bool SupportsFeedPause();
    virtual bool SupportsFeedDelay();
    virtual bool SupportsRotary();
    virtual bool RotaryNeedsController();
    virtual bool LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter);
    virtual bool SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter);
    virtual bool GetRotaryEnabled(bool* enabled);
    virtual bool SetRotaryEnabled(bool enabled);
    virtual bool LoadGalvoRotarySettings(GalvoRotaryConfig& config);
    virtual bool SaveGalvoRotarySettings(const GalvoRotaryConfig& config);
    // Stepper outputs of galvo controllers (external axes).
    virtual bool MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative);
    virtual bool ReadMotorPosition(int motor, int timeoutMs, int* position);
    virtual bool IsMotorBusy();
    virtual bool HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs);
    virtual void LoadRotaryDriveSettings();
    // The motor drive current of the next moves (period and pulse widths in µs), on boards
    // that drive their motors with it; false where the board has no such control.
    virtual bool SetRotaryDriveCurrent(int use, int period, int startPulse, int runningPulse, int standbyPulse);
    // External axis 0 or 1 of a galvo machine, in the rotary's record type.
    virtual bool LoadExternalAxisSettings(GalvoRotaryConfig& settings, int index);
    virtual bool SaveExternalAxisSettings(const GalvoRotaryConfig& settings, int index);
    virtual bool GetControllerParamList(QVariantList& params);
    // Split marking uses the external-axis record of the same index.
    virtual bool LoadSplitMarkSettings(GalvoRotaryConfig& settings, int index);
    virtual bool SaveSplitMarkSettings(const GalvoRotaryConfig& settings, int index);
    virtual bool SupportsSplitMarking();
    virtual bool GetSplitMarkMode(bool* enabled);
    virtual bool SetSplitMarkMode(int mode);
    virtual bool SupportsCylinderCorrection();
    // The switch lives in the driver (projects carry it); the geometry in the
    // device keys "ccAxis", "ccDiameter", "ccFocus", "ccConvex". Without a
    // device these fail and leave their outputs untouched.
    virtual bool LoadCylinderCorrection(bool* enabled, int* axis, float* diameter, float* focus, bool* convex);
    virtual bool SaveCylinderCorrection(bool enabled, int axis, float diameter, float focus, bool convex);
    virtual bool GetCylinderCorrectionEnabled(bool* enabled);
    virtual bool SetCylinderCorrectionEnabled(bool enabled);
    virtual bool ZJogInverted();
    // JogZ scales its distance by the keyboard modifiers itself, so callers
    // pass the plain step.
    virtual bool ScalesZJogByModifiers() { return false; }

    // --- State, polled by the main window from cached state, never blocking ---
    virtual bool IsConnected();
    virtual bool IsReady();
    virtual bool IsBusy();
    virtual bool IsIdle();
    virtual bool CanSend();
    virtual QString GetStatusText();
    // The controller holds itself locked until the user clears it (GRBL's
    // alarm lock), and the clearing command ("$X") handed over.
    virtual bool NeedsUnlock();
    virtual bool Unlock();
    virtual bool GetCachedMotorPosition(float* value);
    virtual bool MotorPositionUpdated();
    // Fraction 0..1 and seconds; -1.0 when no job runs.
    virtual float GetJobProgress();
    virtual float GetJobElapsedTime();
    virtual float GetJobRemainingTime();
    virtual bool IsPaused();
    virtual bool Pause();
    virtual bool Resume();
    // Accepted in every state, whatever the driver believes of the machine (a
    // job runs, a reply is late or lost, a command waits, nothing runs): the
    // board's or controller's abort goes out whenever the link can carry a
    // byte, a running job or stream ends, and a driver that could not see the
    // machine come to rest sends the abort again after a reconnect until the
    // board reports it idle. False only when nothing could carry the abort
    // (no link, or a driver without one). Every way out of the program goes
    // through it first (DriverWayOut).
    virtual bool Stop();
    // A Stop was taken whose abort or end of job has not gone out to the
    // controller yet (a stream thread ends its stream first).
    virtual bool StopPending();
    // The end of the last job was never seen and no abort has been confirmed
    // since (the link went, or the machine fell silent, while it ran): the
    // machine may still be running it. A new job is refused meanwhile; Stop,
    // once the machine answers, settles it.
    virtual bool LastJobStateUnknown();
    // Writes the controller's abort byte at once, whatever the driver waits
    // for: a byte such as Grbl's soft reset (0x18) needs no answer and is
    // taken between any two bytes, so it reaches a controller that stopped
    // answering the last command, and the driver is free again once it is
    // out. The way out's second try on a stalled link. False, with nothing
    // written, when the driver's abort is no such byte (a command line).
    virtual bool AbortAtOnce();
    // Whether the driver's abort is such a byte.
    virtual bool HasAbortByte();
    // While on, the program is leaving this driver (a way out is under way):
    // the driver sends nothing of its own accord that would change the
    // machine's state (GRBL's automatic unlock). DriverWayOut turns it on; a
    // cancelled way out turns it off again.
    virtual void SetWayOut(bool on);
    // While held (holds nest), a driver that queries the controller's state
    // on its own sends no such query: the way out's beam-off follows its abort
    // with no poll between them, however late the window gets to it.
    virtual void HoldStatusPolls(bool hold);
    virtual bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed,
                                float powerPercent, bool laserStaysOn, bool wait);
    virtual bool SupportsContinuousFrame();
    virtual bool DisablesOutlineFrame();
    virtual void PollStatus();
    // The red-pointer outline and the offset the driver adds to each of its
    // points (the outline is stored relative to it, so a pure move of the
    // job hands over the same list with a new offset).
    virtual float SetFramePath(const FramePointList& points, const Point2& offset, bool flag);
    // Forgets the red-pointer path and its shift; a running loop is left to StopMarking.
    virtual void ResetFramePath();
    virtual void StartRedLightLoop();
    virtual void StopMarking();
    virtual void SetRedLight(bool on);
    // A second pointer for focusing, switched on its own.
    virtual bool HasFocusLight();
    virtual void SetFocusLight(bool on);
    // The end of a marked or framed pass, for the controller's done output.
    virtual void SignalMarkDone();
    // The second laser port can be chosen automatically by the board.
    virtual bool CanAutoSelectLaser2();
    // Puts the galvo field into a neutral, uncorrected state until the next
    // LoadDeviceSettings (the lens calibration's test patterns).
    virtual void ResetFieldCorrection();
    // A Z homing has completed since the last call (the flag is taken).
    virtual bool TakeZHomedFlag();
    // The focus position the board's motor table holds (mm).
    virtual bool GetFocusPosition(float* position);
    // The motor outputs of a galvo board as its motor table describes them.
    virtual bool GetBoardMotors(QList<BoardMotorInfo>& motors);

    // --- Position and motion (coordinateMode: an OriginType) ---
    // Queries the controller and waits; null outputs are skipped.
    virtual bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) = 0;
    virtual bool GetPositionXY(float* x, float* y);
    virtual bool GetToolPosition(ToolPosition* position);
    virtual bool QueryPosition();
    virtual bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) = 0;
    virtual bool JogZ(float z, float speed, float powerPercent, int coordinateMode) = 0;
    // Moves the A (rotary) axis only.
    virtual bool MoveA(float a, float speed, float powerPercent, int coordinateMode);
    virtual bool MoveToPosition(ToolPosition* target, float speed, float speed2, float powerPercent,
                                int coordinateMode);
    // Z first; X and Y only when the Z move was accepted.
    virtual bool JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                        int coordinateMode);
    virtual bool CanJog();
    virtual bool CanJogZ();
    virtual bool CanJogA();
    virtual bool CanJogAny();
    // 0: jogs are sent relative; otherwise as absolute targets in that mode.
    virtual int GetJogCoordinateMode(float distance);
    virtual bool SupportsContinuousJog();
    virtual bool CanContinuousJogZ();
    virtual bool CanContinuousJogA();
    virtual bool CanContinuousJogAny();
    // axis 'X', 'Y', 'Z' or 'A'; speed 0 is the controller's maximum rate.
    virtual bool StartContinuousJog(char axis, float direction, float speed);
    virtual bool StopContinuousJog();
    virtual bool CanZeroAxis(int axis);
    virtual bool ZeroWorkOffset(int axis);
    virtual bool ZeroAllAxes();
    virtual bool ResetWorkOffset(int axis, float value);
    virtual bool SupportsOverrides();
    // step 0 resets to 100 %, +-1 and +-2 change by 1 % and 10 %.
    virtual bool SetSpeedOverride(int step);
    virtual bool SetPowerOverride(int step);
    virtual bool ToggleSpindleOverride();
    virtual bool ToggleCoolantOverride();
    virtual bool ToggleVacuumOverride();

    // --- Job output and controller files ---
    virtual bool CanSaveJobFile();
    virtual QString GetFileTypeName() = 0;
    // Machine-file extensions offered when saving, the default first.
    virtual QStringList GetJobFileExtensions() = 0;
    virtual bool HomeAxis(int axis, float speed);
    virtual bool Home(float speed) = 0;
    virtual bool FocusZ();
    virtual void SetEstimatedTime(float seconds);
    // What a job's start needs before its data is made and sent (a G-code
    // board's state and laser mode, read again): a ProtocolTransferResult;
    // anything but TransferOk told the user why already. A start's time is
    // estimated after it, from what it read.
    virtual int PrepareJobStart();
    // Returns a ProtocolTransferResult. machineFileForm: the bytes are a saved
    // machine file (the DSP drivers turn it back into the plain stream); the
    // G-code drivers do not read it.
    virtual int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) = 0;
    // fieldOrigin: the document point that lands on the centre of a galvo
    // field; the other families ignore it.
    virtual bool OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile,
                            const Point2& fieldOrigin);
    // Encodes the ordered cut list as the controller's job data.
    virtual bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) = 0;
    // The chord error bound (mm) the job's curves are flattened to for this
    // controller; 0 flattens them to the user's output tolerance.
    virtual float CurveChordBound();
    virtual bool SupportsScanOffsets(int laser);
    virtual bool ReadScanOffsets(QList<ScanOffsetEntry>& entries, int laser);
    virtual bool WriteScanOffsets(const QList<ScanOffsetEntry>& entries, int laser);
    virtual bool CanUploadFiles();
    virtual bool SupportsFileDownload();
    virtual bool SupportsFileRunTime();
    virtual bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo);
    // Stores the job in the controller's memory; name is the proposed name (the
    // document's target name). Drivers that choose another write the name they
    // used back into the current document's sendName. Returns a ProtocolTransferResult.
    virtual int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                           bool machineFileForm = false);
    virtual bool FilesByIndex();
    virtual bool DownloadFile(int index);
    virtual bool DownloadFileByName(const QString& name);
    virtual bool RunFile(int index);
    virtual bool RunFileByName(const QString& name);
    virtual bool GetFileRunTime(int index);
    virtual bool GetFileRunTimeByName(const QString& name);
    virtual bool DeleteFile(int index);
    virtual bool DeleteFileByName(const QString& name);
    virtual bool DeleteAllFiles();
    // A further file operation on a stored file, by its name, with one flag.
    // No controller offers one: every driver answers false.
    virtual bool FileOperationByName(const QString& name, bool flag);

    // --- Further operations ---
    virtual bool IsJogLimitError(const QString& text);
    virtual bool CanWriteAxisCalibration();
    // Axis letter -> controller setting holding its steps per unit.
    virtual QMap<QString, int> GetStepsSettingIds();
    // The controller stores the length of one step (a calibration divides).
    virtual bool StoresStepLength();
    virtual bool SupportsZFocusOffset();
    virtual float GetDefaultZFocusOffset();
    virtual void RefreshZFocusOffset();
    virtual int GetInputPorts();
    virtual int GetInputPortState();
    virtual bool IsDoorOpen();
    virtual bool HasWorkOffset();
    virtual ProtocolPositionReport GetPositionReport();
    virtual QList<ProtocolSettingItem> GetSettingsItems();

    // --- machine control ---
    // The galvo focus routine; false where the driver has none.
    virtual bool GalvoFocusZ() { return false; }

protected:
    // Reports through the callback; nothing happens while none is set.
    void reportMessage(int level, const QString& text) const;

    // Set by a driver when it started a press-and-hold jog; StopContinuousJog
    // sends the cancel only while it is set.
    std::atomic<bool> continuousJogActive{false};
    // The selected device record (not owned); set by ApplySettings.
    std::atomic<UserDevice*> device{nullptr};
    std::atomic<ProtocolMsgCallback*> msgCallback{nullptr};
    // The transport (not owned); kept by LoadConnectionSettings.
    std::atomic<Connection*> connection{nullptr};
    // The layer being written while a job is generated (not owned).
    std::atomic<CutSetting*> currentCutSetting{nullptr};
    std::atomic<bool> cylinderCorrectionEnabled{false};
};

// The selected device's driver (global state); null while no device is selected.
Protocol* currentProtocol();
// hook-default: none while no device is selected
void setCurrentProtocol(Protocol* protocol);
