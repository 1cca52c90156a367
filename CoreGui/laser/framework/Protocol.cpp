#include "laser/framework/Protocol.h"

#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/ProtocolSettingItem.h"
#include "machinehead/ToolPosition.h"
#include "device/UserDevice.h"

Protocol::Protocol() = default;
Protocol::~Protocol() = default;

void Protocol::reportMessage(int level, const QString& text) const
{
    if (ProtocolMsgCallback* callback = msgCallback.load())
        callback->message(level, text);
}

// Connection and settings
bool Protocol::GetUDPPorts(quint16&, quint16&) { return false; }
bool Protocol::GetTCPPort(quint16&) { return false; }
bool Protocol::GetUsbIds(QList<quint32>&) { return false; }
void Protocol::LoadDeviceSettings() {}
void Protocol::ApplySettings(UserDevice* record) { device.store(record); }
bool Protocol::IsTextProtocol() { return false; }
int Protocol::SetAxisMapping(int, bool) { return 0; }
bool Protocol::AllowsComms() { return true; }

// Identity and lasers
bool Protocol::IsRuidaDevice() { return false; }
QStringList Protocol::GetModelNames() { return {}; }
bool Protocol::SupportsSettingsFetch() { return false; }
bool Protocol::IsCustomGCode() { return false; }
bool Protocol::IsXToolDevice() { return false; }
int Protocol::GetLaserCount() { return 1; }
int Protocol::GetLaserOutputMask() { return 1; }
bool Protocol::HasMachineSettings() { return false; }

// Controller settings
void Protocol::GetMachineSettingsList(QList<MachineSettingRow>&) {}
bool Protocol::ReadMachineSettings(QMap<int, QVariant>&) { return false; }
bool Protocol::WriteMachineSettings(const QMap<int, QVariant>&) { return false; }
QString Protocol::MachineSettingsError() { return {}; }
bool Protocol::CanReadMotionParams() { return false; }
bool Protocol::ReadMotionParams(MotionSimSettings&) { return false; }
bool Protocol::KnownMotionParams(MotionSimSettings&) { return false; }
bool Protocol::SupportsDTR() { return false; }
bool Protocol::HasControllerInfo() { return false; }
bool Protocol::GetJobStatistics(QString&) { return false; }

// Port options and start-from modes
bool Protocol::SupportsBaudRate() { return false; }
int Protocol::GetBaudRate() { return 0; }
void Protocol::SetBaudRate(int) {}
bool Protocol::AllowsAutoPort() { return true; }
bool Protocol::SupportsGCodeClustering() { return false; }
bool Protocol::SupportsStartFromModes() { return true; }
bool Protocol::HasControllerOriginSetting() { return false; }

// Origin and finish position
bool Protocol::SupportsUserOrigin() { return false; }
bool Protocol::SetUserOrigin(int) { return false; }
bool Protocol::ClearUserOrigin() { return false; }
bool Protocol::HasUserOrigin() { return false; }
bool Protocol::GetUserOrigin(float[2]) { return false; }
bool Protocol::SupportsUserFinish() { return false; }
bool Protocol::SetUserFinish() { return false; }
std::optional<Point2> Protocol::JobFinishPosition(int, const Point2&) { return std::nullopt; }
bool Protocol::ChecksBoundsInController() { return false; }
bool Protocol::SupportsFrameBoundsCheck() { return false; }
bool Protocol::SupportsProgressOutput() { return false; }
float Protocol::GetProgressInterval() { return 0.0f; }
int Protocol::GetProgressMode() { return 1; }

// Axes, heights and console
bool Protocol::HasZAxis() { return false; }
bool Protocol::CanMoveZ() { return HasZAxis(); }
bool Protocol::DefaultRelativeZOnly() { return HasZAxis(); }
bool Protocol::SupportsNegativeZ() { return true; }
bool Protocol::SupportsFocus() { return HasZAxis(); }
bool Protocol::HasAAxis() { return false; }
bool Protocol::HasUAxis() { return false; }
int Protocol::ControllerModel() { return -1; }
bool Protocol::SupportsMaterialHeight() { return false; }
bool Protocol::SupportsSupportHeight() { return false; }
bool Protocol::SupportsSkipWhite() { return false; }
bool Protocol::SupportsConsole() { return false; }
bool Protocol::SendCommand(const QByteArray&, bool) { return false; }
bool Protocol::IsGCodeDevice() { return SupportsConsole(); }
bool Protocol::IsGrblBased() { return false; }
bool Protocol::IsGalvo() { return false; }
bool Protocol::FinePulseWidth() { return false; }
bool Protocol::IsExternalFrameTriggered() { return false; }
bool Protocol::IsExternalStartTriggered() { return false; }
bool Protocol::IsExternalStopTriggered() { return false; }

// Layer options
bool Protocol::IsGrblDialect() { return false; }
bool Protocol::SupportsCutThrough() { return false; }
bool Protocol::SupportsStartEndPause() { return SupportsCutThrough(); }
bool Protocol::SupportsDotMode() { return false; }
bool Protocol::SupportsOverscanPercent() { return false; }
bool Protocol::SupportsG0Overscan() { return false; }
bool Protocol::SupportsMachineCoordinates() { return false; }
bool Protocol::SupportsOutlineFrame() { return false; }
bool Protocol::SupportsMinPower() { return false; }
bool Protocol::SupportsFrequency(float) { return false; }
bool Protocol::SupportsPulseWidth() { return false; }
bool Protocol::SupportsMaxPower() { return true; }
bool Protocol::SupportsPPI() { return false; }
bool Protocol::SupportsAirAssistPower() { return false; }
bool Protocol::SupportsAutoAirAssist() { return false; }
bool Protocol::HasInstantPause() { return true; }
int Protocol::SupportsDefaultSpeed() { return 0; }
int Protocol::SupportsDefaultPower() { return 0; }
bool Protocol::SupportsJobStartDelay() { return false; }
bool Protocol::SupportsJobEndDelay() { return false; }
bool Protocol::SupportsNetworkTimeout() { return false; }
bool Protocol::SupportsFloodFill() { return true; }
bool Protocol::SupportsSecondLaserPort() { return false; }
bool Protocol::HasSecondLaserPort() { return false; }
bool Protocol::SupportsSScale() { return false; }
float Protocol::GetSScale() { return 1.0f; }
void Protocol::SetSScale(float) {}
bool Protocol::SupportsToolIndex() { return false; }
bool Protocol::SupportsM3LaserMode() { return false; }
bool Protocol::SupportsInlinePower() { return false; }
bool Protocol::SupportsLaserFire() { return false; }
bool Protocol::SupportsAirAssist() { return false; }

// Command texts
QByteArray Protocol::LaserOnCommand(float) { return {}; }
QByteArray Protocol::LaserOffCommand() { return {}; }
QByteArray Protocol::ToolOnCommand(float) { return {}; }
QByteArray Protocol::ToolOffCommand() { return {}; }
QByteArray Protocol::AirOffCommand() { return {}; }
QByteArray Protocol::AirOnCommand() { return {}; }
QByteArray Protocol::CoolantOffCommand() { return {}; }
QByteArray Protocol::CoolantOnCommand() { return {}; }
QByteArray Protocol::VacuumOffCommand() { return {}; }
QByteArray Protocol::VacuumOnCommand() { return {}; }

// Rotary attachment and cylinder correction
bool Protocol::RotaryAxisAllowed(int axis) { return axis >= 1 && axis <= 3; }
int Protocol::RotaryAxisUnits(int axis) { return axis == 3 ? 1 : 0; }
bool Protocol::SupportsFeeder() { return false; }
bool Protocol::SupportsFeedFirst() { return false; }
bool Protocol::SupportsFeedPause() { return false; }
bool Protocol::SupportsFeedDelay() { return false; }
bool Protocol::SupportsRotary() { return true; }
bool Protocol::RotaryNeedsController() { return false; }
bool Protocol::LoadRotarySettings(bool*, int*, float*, float*) { return false; }
bool Protocol::SaveRotarySettings(bool, int, float, float) { return false; }
bool Protocol::GetRotaryEnabled(bool*) { return false; }
bool Protocol::SetRotaryEnabled(bool) { return false; }
bool Protocol::LoadGalvoRotarySettings(GalvoRotaryConfig&) { return false; }
bool Protocol::SaveGalvoRotarySettings(const GalvoRotaryConfig&) { return false; }
bool Protocol::MoveMotor(int, int, int, int, int, bool) { return false; }
bool Protocol::ReadMotorPosition(int, int, int*) { return false; }
bool Protocol::IsMotorBusy() { return false; }
bool Protocol::HomeMotor(int, int, int, int, int) { return false; }
void Protocol::LoadRotaryDriveSettings() {}

bool Protocol::SetRotaryDriveCurrent(int, int, int, int, int)
{
    return false;
}
bool Protocol::LoadExternalAxisSettings(GalvoRotaryConfig&, int) { return false; }
bool Protocol::SaveExternalAxisSettings(const GalvoRotaryConfig&, int) { return false; }
bool Protocol::GetControllerParamList(QVariantList&) { return false; }
bool Protocol::LoadSplitMarkSettings(GalvoRotaryConfig&, int) { return false; }
bool Protocol::SaveSplitMarkSettings(const GalvoRotaryConfig&, int) { return false; }
bool Protocol::SupportsSplitMarking() { return false; }
bool Protocol::GetSplitMarkMode(bool*) { return false; }
bool Protocol::SetSplitMarkMode(int) { return false; }
bool Protocol::SupportsCylinderCorrection() { return false; }

bool Protocol::LoadCylinderCorrection(bool* enabled, int* axis, float* diameter, float* focus, bool* convex)
{
    const UserDevice* record = device.load();
    if (!record)
        return false;
    const QJsonObject& settings = record->Settings;
    if (enabled)
        *enabled = cylinderCorrectionEnabled.load();
    if (axis)
        *axis = readSettingInt(settings, QStringLiteral("ccAxis"), 0);
    if (diameter)
        *diameter = readSettingFloat(settings, QStringLiteral("ccDiameter"), 50.0f);
    if (focus)
        *focus = readSettingFloat(settings, QStringLiteral("ccFocus"), 100.0f);
    if (convex)
        *convex = readSettingBool(settings, QStringLiteral("ccConvex"), true);
    return true;
}

bool Protocol::SaveCylinderCorrection(bool enabled, int axis, float diameter, float focus, bool convex)
{
    UserDevice* record = device.load();
    if (!record)
        return false;
    cylinderCorrectionEnabled.store(enabled);
    record->Settings.insert(QStringLiteral("ccAxis"), axis);
    record->Settings.insert(QStringLiteral("ccDiameter"), double(diameter));
    record->Settings.insert(QStringLiteral("ccFocus"), double(focus));
    record->Settings.insert(QStringLiteral("ccConvex"), convex);
    return true;
}

bool Protocol::GetCylinderCorrectionEnabled(bool* enabled)
{
    if (!device.load())
        return false;
    if (enabled)
        *enabled = cylinderCorrectionEnabled.load();
    return true;
}

bool Protocol::SetCylinderCorrectionEnabled(bool enabled)
{
    if (!device.load())
        return false;
    cylinderCorrectionEnabled.store(enabled);
    return true;
}

bool Protocol::ZJogInverted() { return false; }

// State
bool Protocol::IsConnected() { return true; }
bool Protocol::IsReady() { return IsConnected(); }
bool Protocol::IsBusy() { return false; }
bool Protocol::IsIdle() { return IsReady() && !IsBusy(); }
bool Protocol::CanSend() { return IsConnected(); }
QString Protocol::GetStatusText() { return {}; }
bool Protocol::NeedsUnlock() { return false; }
bool Protocol::Unlock() { return false; }
bool Protocol::GetCachedMotorPosition(float*) { return false; }
bool Protocol::MotorPositionUpdated() { return false; }
float Protocol::GetJobProgress() { return -1.0f; }
float Protocol::GetJobElapsedTime() { return -1.0f; }
float Protocol::GetJobRemainingTime() { return -1.0f; }
bool Protocol::IsPaused() { return false; }
bool Protocol::Pause() { return false; }
bool Protocol::Resume() { return false; }
bool Protocol::Stop() { return false; }
bool Protocol::StopPending() { return false; }
bool Protocol::LastJobStateUnknown() { return false; }
bool Protocol::AbortAtOnce() { return false; }
bool Protocol::HasAbortByte() { return false; }
void Protocol::SetWayOut(bool) {}
void Protocol::HoldStatusPolls(bool) {}
bool Protocol::ShowTightFrame(const QList<Point2>&, const JobSettings&, float, float, bool, bool) { return false; }
bool Protocol::SupportsContinuousFrame() { return false; }
bool Protocol::DisablesOutlineFrame() { return false; }
void Protocol::PollStatus() {}
float Protocol::SetFramePath(const FramePointList&, const Point2&, bool) { return 0.0f; }
void Protocol::ResetFramePath() {}
void Protocol::StartRedLightLoop() {}
void Protocol::StopMarking() {}
void Protocol::SetRedLight(bool) {}
bool Protocol::HasFocusLight() { return false; }
void Protocol::SetFocusLight(bool) {}
void Protocol::SignalMarkDone() {}
bool Protocol::CanAutoSelectLaser2() { return false; }
void Protocol::ResetFieldCorrection() {}
bool Protocol::TakeZHomedFlag() { return false; }
bool Protocol::GetFocusPosition(float*) { return false; }
bool Protocol::GetBoardMotors(QList<BoardMotorInfo>&) { return false; }

// Position and motion
bool Protocol::GetPositionXY(float* x, float* y) { return GetPosition(x, y, nullptr, nullptr); }

bool Protocol::GetToolPosition(ToolPosition* position)
{
    float x = 0.0f, y = 0.0f, z = 0.0f, a = 0.0f;
    if (!GetPosition(&x, &y, &z, &a))
        return false;
    if (position)
        *position = ToolPosition(x, y, z, a);
    return true;
}

bool Protocol::QueryPosition() { return GetPosition(nullptr, nullptr, nullptr, nullptr); }
bool Protocol::MoveA(float, float, float, int) { return false; }
bool Protocol::MoveToPosition(ToolPosition*, float, float, float, int) { return false; }

bool Protocol::JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                      int coordinateMode)
{
    return JogZ(z, speedZ, powerPercent, coordinateMode) && JogXY(x, y, speedXY, powerPercent, coordinateMode);
}

bool Protocol::CanJog() { return true; }
bool Protocol::CanJogZ() { return true; }
bool Protocol::CanJogA() { return true; }
bool Protocol::CanJogAny() { return CanJog() || CanJogZ() || CanJogA(); }
int Protocol::GetJogCoordinateMode(float) { return OriginRelative; }
bool Protocol::SupportsContinuousJog() { return false; }
bool Protocol::CanContinuousJogZ() { return false; }
bool Protocol::CanContinuousJogA() { return false; }
bool Protocol::CanContinuousJogAny() { return SupportsContinuousJog() || CanContinuousJogZ() || CanContinuousJogA(); }
bool Protocol::StartContinuousJog(char, float, float) { return false; }
bool Protocol::StopContinuousJog() { return false; }
bool Protocol::CanZeroAxis(int) { return false; }
bool Protocol::ZeroWorkOffset(int) { return false; }
bool Protocol::ZeroAllAxes() { return false; }
bool Protocol::ResetWorkOffset(int, float) { return false; }
bool Protocol::SupportsOverrides() { return false; }
bool Protocol::SetSpeedOverride(int) { return false; }
bool Protocol::SetPowerOverride(int) { return false; }
bool Protocol::ToggleSpindleOverride() { return false; }
bool Protocol::ToggleCoolantOverride() { return false; }
bool Protocol::ToggleVacuumOverride() { return false; }

// Job output and controller files
bool Protocol::CanSaveJobFile() { return true; }
bool Protocol::HomeAxis(int, float) { return false; }
bool Protocol::FocusZ() { return false; }
void Protocol::SetEstimatedTime(float) {}
int Protocol::PrepareJobStart() { return TransferOk; }

bool Protocol::OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile, const Point2&)
{
    return GenerateCuts(cuts, job, out, toFile);
}

bool Protocol::SupportsScanOffsets(int) { return false; }
bool Protocol::ReadScanOffsets(QList<ScanOffsetEntry>&, int) { return false; }
bool Protocol::WriteScanOffsets(const QList<ScanOffsetEntry>&, int) { return false; }
bool Protocol::CanUploadFiles() { return false; }
bool Protocol::SupportsFileDownload() { return false; }
bool Protocol::SupportsFileRunTime() { return false; }
bool Protocol::ListFiles(QList<ControllerFileEntry>&, bool) { return false; }
int Protocol::UploadFile(const QByteArray&, const QString&, bool, bool) { return TransferFailed; }
bool Protocol::FilesByIndex() { return false; }
bool Protocol::DownloadFile(int) { return false; }
bool Protocol::DownloadFileByName(const QString&) { return false; }
bool Protocol::RunFile(int) { return false; }
bool Protocol::RunFileByName(const QString&) { return false; }
bool Protocol::GetFileRunTime(int) { return false; }
bool Protocol::GetFileRunTimeByName(const QString&) { return false; }
bool Protocol::DeleteFile(int) { return false; }
bool Protocol::DeleteFileByName(const QString&) { return false; }
bool Protocol::FileOperationByName(const QString&, bool) { return false; }
bool Protocol::DeleteAllFiles() { return false; }

// Further operations
bool Protocol::IsJogLimitError(const QString&) { return false; }
bool Protocol::CanWriteAxisCalibration() { return false; }
QMap<QString, int> Protocol::GetStepsSettingIds() { return {}; }
bool Protocol::StoresStepLength() { return false; }
bool Protocol::SupportsZFocusOffset() { return false; }
float Protocol::GetDefaultZFocusOffset() { return 0.0f; }
float Protocol::CurveChordBound() { return 0.0f; }
void Protocol::RefreshZFocusOffset() {}
int Protocol::GetInputPorts() { return 0; }
int Protocol::GetInputPortState() { return 0xFFFF; }
bool Protocol::IsDoorOpen() { return false; }
bool Protocol::HasWorkOffset() { return false; }
ProtocolPositionReport Protocol::GetPositionReport() { return {}; }
QList<ProtocolSettingItem> Protocol::GetSettingsItems() { return {}; }
