#pragma once

#include "app/window/ScriptedWindowDriver.h"
#include "device/UserDevice.h"
#include "job/FramePointList.h"
#include "laser/framework/BoardMotorInfo.h"

#include <QElapsedTimer>
#include <QVariantList>

#include <functional>

// A galvo marker's driver for the dialogs, panels and run tools that ask it
// what the device can do and drive its red pointer and its runs: the galvo
// flag, busy, pause, the start and frame inputs and the door come from
// ScriptedWindowDriver; this adds the device name, the capability answers
// (set by the test), an attached device record (a 110 mm field, framing
// before Start off) whose settings the test fills, a stop input, a log of every operation it is
// asked for, a busy period after each job it is handed, and the last
// red-pointer outline with its offset. The external inputs are latched as a
// controller latches them: reading one that fired clears it. It sends
// nothing anywhere.
class FakeGalvoDriver : public ScriptedWindowDriver
{
public:
    FakeGalvoDriver();

    struct Answers {
        QString deviceName = QStringLiteral("Fake Galvo");
        bool frequency = true;
        bool pulseWidth = true;
        bool finePulseWidth = false; // pulse width in 0.05 steps
        bool secondLaserPort = false;
        bool hasSecondLaserPort = false;
        bool maxPower = true;
        bool minPower = false; // galvo sources have no separate minimum
        bool overscan = false;
    };
    Answers answers;
    // The device record the driver is attached to.
    UserDevice device;

    // One operation the driver was asked for, with its arguments and whether
    // a run tool held the multi-part run flag at that moment.
    struct Call {
        QString op;
        QVariantList args;
        bool multiPartRun = false;
    };
    QList<Call> calls;
    // The operations in order (names only).
    QStringList ops() const;
    qsizetype count(const QString& op) const;

    // How long the driver reports busy after GenerateCuts or OutputCuts.
    int jobBusyMs = 0;
    // What LastJobStateUnknown answers: the board lost the last job.
    bool lastJobUnknown = false;
    // The external stop input (latched like the others).
    bool stopInput = false;
    bool splitMarking = false;
    // Cylinder correction as LoadCylinderCorrection reports it (cylinderOn: the
    // switch): the device's "cc" keys where it has them, else these.
    int cylinderAxis = 0;
    float cylinderDiameter = 50.0f;
    float cylinderFocus = 100.0f;
    bool cylinderConvex = true;
    // The rotary axis: where it stands, and how long it turns after a move.
    int motorPosition = 0;
    int motorBusyMs = 0;
    bool motorAccepted = true;
    // The board's motor table (EZCad 3): empty answers that there is none.
    QList<BoardMotorInfo> boardMotors;
    // The Z panel's answers: a position read that fails, a scripted busy
    // motor, the board's Z-homed flag (taken by TakeZHomedFlag) and its focus
    // position (none while not above 0), the input levels and the lines in
    // use, and whether the second source is chosen automatically.
    bool motorPositionReadable = true;
    int positionReads = 0; // ReadMotorPosition calls
    bool motorBusy = false;
    bool zHomed = false;
    float focusPosition = 0.0f;
    int inputLevels = 0;
    int inputPorts = 0xFFFF;
    bool autoSelectLaser2 = false;
    // Called inside GenerateCuts with the job it was handed (the plan as built).
    std::function<void(CutBuilder&, JobSettings&)> onGenerateCuts;
    // Whether GenerateCuts takes the job; a refused one (logged) never runs.
    bool generateAccepted = true;
    // Split marking: whether the driver offers it, and whether its split
    // settings can be read (the axis record always can).
    bool splitMarkingSupported = false;
    bool splitSettingsReadable = true;
    // The last outline and offset SetFramePath was given.
    FramePointList lastOutline;
    Point2 lastOffset;

    QString GetDeviceName() override { return answers.deviceName; }
    bool SupportsFrequency(float) override { return answers.frequency; }
    bool SupportsPulseWidth() override { return answers.pulseWidth; }
    bool FinePulseWidth() override { return answers.finePulseWidth; }
    bool SupportsSecondLaserPort() override { return answers.secondLaserPort; }
    bool HasSecondLaserPort() override { return answers.hasSecondLaserPort; }
    bool SupportsMaxPower() override { return answers.maxPower; }
    bool SupportsMinPower() override { return answers.minPower; }
    bool SupportsOverscanPercent() override { return answers.overscan; }

    bool IsBusy() override;
    bool LastJobStateUnknown() override { return lastJobUnknown; }
    bool IsExternalStartTriggered() override { return take(startInput); }
    bool IsExternalFrameTriggered() override { return take(frameInput); }
    bool IsExternalStopTriggered() override { return take(stopInput); }
    bool GetSplitMarkMode(bool* enabled) override;
    bool LoadCylinderCorrection(bool* enabled, int* axis, float* diameter, float* focus, bool* convex) override;
    // Sets the switch and writes the four "cc" keys, as every driver does (logged).
    bool SaveCylinderCorrection(bool enabled, int axis, float diameter, float focus, bool convex) override;
    float SetFramePath(const FramePointList& points, const Point2& offset, bool flag) override;
    void ResetFramePath() override { log(QStringLiteral("ResetFramePath")); }
    void StartRedLightLoop() override;
    void StopMarking() override { log(QStringLiteral("StopMarking")); }
    void ResetFieldCorrection() override { log(QStringLiteral("ResetFieldCorrection")); }
    void LoadDeviceSettings() override { log(QStringLiteral("LoadDeviceSettings")); }
    void SignalMarkDone() override { log(QStringLiteral("SignalMarkDone")); }
    // The rotary record lives in the device's keys, as a real galvo driver keeps it.
    bool LoadGalvoRotarySettings(GalvoRotaryConfig& config) override;
    bool SaveGalvoRotarySettings(const GalvoRotaryConfig& config) override;
    bool MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative) override;
    bool ReadMotorPosition(int motor, int timeoutMs, int* position) override;
    bool IsMotorBusy() override;
    bool GetBoardMotors(QList<BoardMotorInfo>& motors) override;
    int RotaryAxisUnits(int) override { return 2; }
    void LoadRotaryDriveSettings() override { log(QStringLiteral("LoadRotaryDriveSettings")); }
    bool SetRotaryDriveCurrent(int use, int period, int startPulse, int runningPulse, int standbyPulse) override
    {
        log(QStringLiteral("SetRotaryDriveCurrent"), {use, period, startPulse, runningPulse, standbyPulse});
        return true;
    }
    // External axes 0 and 1 and their split settings live in the device's keys.
    bool LoadExternalAxisSettings(GalvoRotaryConfig& settings, int index) override;
    bool SaveExternalAxisSettings(const GalvoRotaryConfig& settings, int index) override;
    bool LoadSplitMarkSettings(GalvoRotaryConfig& settings, int index) override;
    bool SaveSplitMarkSettings(const GalvoRotaryConfig& settings, int index) override;
    bool SupportsSplitMarking() override { return splitMarkingSupported; }
    bool HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs) override;
    bool TakeZHomedFlag() override { return take(zHomed); }
    bool GetFocusPosition(float* position) override;
    int GetInputPortState() override { return inputLevels; }
    int GetInputPorts() override { return inputPorts; }
    bool CanAutoSelectLaser2() override { return autoSelectLaser2; }
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    bool OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile,
                    const Point2& fieldOrigin) override;
    // A galvo marks inside GenerateCuts: the hand-over after it reports how that went.
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override;

private:
    static bool take(bool& input);
    void log(const QString& op, const QVariantList& args = {});
    void startJobBusy();
    void readKindAxisKeys(GalvoRotaryConfig& settings, int index) const;
    void writeKindAxisKeys(const GalvoRotaryConfig& settings, int index);

    QElapsedTimer jobClock;
    QElapsedTimer motorClock;
};
