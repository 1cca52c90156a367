#pragma once

#include "job/FramePointList.h"

#include "geometry/Point2.h"
#include "geometry/XForm.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoKind.h"
#include "laser/galvo/GalvoLensCorrection.h"
#include "laser/galvo/GalvoWorkerSleep.h"

#include <atomic>
#include <QList>

// KQW's motor drive current, set before each axis move while in use.
struct GalvoDriveCurrent {
    bool use = false;
    int period = 0;
    int startPulse = 0;
    int runningPulse = 0;
    int standbyPulse = 0;
};

// What the three galvo drivers (KQW, JCZ, EZCad 3) share: the settings record
// and its loading from the device keys, the field transform and lens
// correction built from it, the red-light frame state, the rotary, external
// axis and split settings, and the answers that need neither the worker nor
// the card. The drivers add the link, the worker and the job output.
class Protocol_Galvo : public Protocol, public DiscoveryAnswers
{
    Q_OBJECT

public:
    GalvoKind kind() const { return galvoKind; }
    const GalvoDeviceSettings& settings() const { return galvo; }
    const XForm& currentFieldTransform() const { return fieldTransform; }
    const GalvoLensCorrection& lensCorrection() const { return correction; }

    // --- Identity and settings ---
    QString GetDeviceName() override;
    bool GetUsbIds(QList<quint32>& ids) override;
    bool IsGalvo() override { return true; }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override;
    void LoadDeviceSettings() override;
    void ResetFieldCorrection() override;
    bool CanReadMotionParams() override { return galvoKind != GalvoKind::EzCad3; }
    bool ReadMotionParams(MotionSimSettings& params) override;

    // --- Capabilities ---
    bool FinePulseWidth() override;
    bool SupportsPulseWidth() override;
    bool SupportsMaxPower() override;
    bool HasSecondLaserPort() override;
    bool SupportsSecondLaserPort() override { return galvoKind != GalvoKind::EzCad3; }
    bool CanAutoSelectLaser2() override;
    bool RotaryAxisAllowed(int axis) override { return axis == 0 || axis == 1; }
    // The rotary turns by motor pulses, whichever scanner axis wraps the object.
    int RotaryAxisUnits(int) override { return 2; }
    bool HasFocusLight() override;
    int GetInputPorts() override;
    bool SupportsUserOrigin() override { return true; }
    bool HasUserOrigin() override { return true; }
    bool SupportsOutlineFrame() override { return true; }
    bool SupportsFrequency(float) override { return true; }
    bool DisablesOutlineFrame() override { return true; }
    bool SupportsCylinderCorrection() override { return true; }
    bool SupportsSplitMarking() override { return galvoKind == GalvoKind::Jcz; }
    bool CanSaveJobFile() override { return false; }
    bool GetFocusPosition(float* position) override;
    bool GetBoardMotors(QList<BoardMotorInfo>& motors) override;

    // --- Red-light frame ---
    // offset: added to the outline's shift.
    float SetFramePath(const FramePointList& outline, const Point2& offset, bool flag) override;
    void ResetFramePath() override;
    // The drivers stop the board first, then call this.
    void StopMarking() override;

    // --- Jobs and moves: galvo heads do not jog or home in X and Y ---
    bool GetPosition(float*, float*, float*, float*) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool Home(float) override { return false; }
    // The job GenerateCuts started last; there is nothing else to send.
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override;

    // --- Rotary, external axes and split marking ---
    bool LoadGalvoRotarySettings(GalvoRotaryConfig& config) override;
    bool SaveGalvoRotarySettings(const GalvoRotaryConfig& config) override;
    void LoadRotaryDriveSettings() override;
    bool LoadExternalAxisSettings(GalvoRotaryConfig& settings, int index) override;
    bool SaveExternalAxisSettings(const GalvoRotaryConfig& settings, int index) override;
    bool LoadSplitMarkSettings(GalvoRotaryConfig& settings, int index) override;
    bool SaveSplitMarkSettings(const GalvoRotaryConfig& settings, int index) override;
    bool GetSplitMarkMode(bool* enabled) override;
    bool SetSplitMarkMode(int mode) override;
    const GalvoDriveCurrent& driveCurrent() const { return drive; }
    // Set while a galvo run tool drives a series of jobs: the worker then
    // leaves the end-of-job event to the tool.
    void setRunToolFlag(const std::atomic<bool>* flag)
    {
        runToolFlag = flag;
        runToolFlagChanged();
    }
    // How the next worker waits (and the Kqw driver while the cards it
    // released settle); set before Connect.
    void setWorkerSleep(GalvoWorkerSleep sleep) { workerSleep = std::move(sleep); }
    // Whether Connect runs the next worker in place, on the caller's thread,
    // so that it starts no thread (a fuzz run): the JCZ and EZCad 3 workers
    // run there until they stop (the run's sleep asks them to), the Kqw worker
    // is left for the caller to step (Protocol_KQWFiber_Thread::step).
    void setWorkerInPlace(bool inPlace) { workerInPlace = inPlace; }

protected:
    explicit Protocol_Galvo(GalvoKind kind);
    ~Protocol_Galvo() override;

    // Called by LoadDeviceSettings after the keys are read and before the
    // correction and transform are rebuilt: the JCZ and EZCad 3 drivers hand
    // their worker its copies here (the field transform is still the previous one).
    virtual void handOverSettings() {}
    // Called after every rebuild of the lens correction: the drivers ask their
    // worker to send it.
    virtual void correctionRebuilt() {}
    // Ends a running red-light loop before a new outline is taken.
    virtual void endRedLightLoop() { StopMarking(); }
    // The drivers hand a new run-tool flag to their running worker.
    virtual void runToolFlagChanged() {}

    void updateLensCorrection();
    void updateFieldTransform();
    // The frame shift of an outline: red-dot offset less half the field, plus offset.
    void setFrameShift(const Point2& offset);

    const GalvoKind galvoKind;
    GalvoDeviceSettings galvo;
    XForm fieldTransform;
    GalvoLensCorrection correction;
    GalvoDriveCurrent drive;

    // The red-light frame: the outline in document mm (each point says
    // whether it is a jump), its shift, the next point to send, and whether a
    // looping red-light list runs.
    FramePointList framePath;
    float frameShiftX = 0.0f;
    float frameShiftY = 0.0f;
    int frameCursor = 0;
    bool redLightLoopActive = false;
    const std::atomic<bool>* runToolFlag = nullptr;
    GalvoWorkerSleep workerSleep;
    bool workerInPlace = false; // hook-default: the worker runs on a thread of its own

    // Set by GenerateCuts when it started a job.
    bool lastJobStarted = false;

private:
    bool externalAxisReachable(int index) const;
};
