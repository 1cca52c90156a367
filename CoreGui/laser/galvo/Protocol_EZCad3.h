#pragma once

#include "laser/galvo/Protocol_EZCad3_Thread.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <memory>
#include <optional>

// The "EZCad 3" driver: EZCad 3 boards over direct USB. Its worker owns the
// link; this side builds the command lists (jobs, frames, the red-light
// outline), posts requests and reads the worker's flags.
class Protocol_EZCad3 : public Protocol_Galvo
{
    Q_OBJECT

public:
    Protocol_EZCad3();
    ~Protocol_EZCad3() override;

    void stopThreads() override;
    Protocol_EZCad3_Thread* workerThread() const { return worker.get(); }
    QString boardName() const override;

    // --- Link ---
    void LoadConnectionSettings(Connection* connection) override;
    void LoadDeviceSettings() override;
    bool Connect() override;

    // --- State ---
    bool IsConnected() override;
    bool IsReady() override { return IsConnected(); }
    bool IsBusy() override;
    bool LastJobStateUnknown() override;
    bool CanSend() override { return true; }
    bool IsPaused() override;
    QString GetStatusText() override;
    float GetJobProgress() override;
    float GetJobElapsedTime() override;

    // --- Job control ---
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    void StopMarking() override;
    void SignalMarkDone() override;

    // --- Inputs and outputs ---
    bool IsExternalFrameTriggered() override;
    bool IsExternalStartTriggered() override;
    bool IsExternalStopTriggered() override;
    bool IsDoorOpen() override;
    int GetInputPortState() override;
    void SetRedLight(bool on) override;

    // --- Z axis and motors ---
    bool HomeAxis(int axis, float speed) override;
    bool JogZ(float distance, float speed, float powerPercent, int coordinateMode) override;
    bool MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative) override;
    bool ReadMotorPosition(int motor, int timeoutMs, int* position) override;
    bool IsMotorBusy() override;
    bool HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs) override;
    bool TakeZHomedFlag() override;
    // The first of the six records bound to the motor output, or none.
    std::optional<int> FindMotor(int output) const;
    // Reads the record's switch, invert and jog flags from the device keys.
    void RefreshMotorFlags(int index);

    // --- Output ---
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    bool OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile,
                    const Point2& fieldOrigin) override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    void StartRedLightLoop() override;
    // The driver's move in mm from the field centre, switching the master
    // oscillator on before a mark and off around a jump.
    void MoveTo(bool mark, const Point2& point);
    // The refusal of a job this board cannot mark yet; empty when it can.
    QString jobRefusal(CutBuilder& cuts) const;

protected:
    void runToolFlagChanged() override;
    void handOverSettings() override;
    void correctionRebuilt() override;
    void endRedLightLoop() override;

private:
    void postStartJob(bool markingJob);
    void openMasterOscillator();
    void defaultJumpDelays();
    Point2 framePoint(const Point2& p) const;
    bool workerFree() const;
    bool postAxisRequest(Ez3Request kind, int motor, int startSpeed, int maxSpeed, int accelTimeMs);
    // Speed in steps/s of a user speed for record `index`, or `fallback`.
    int motorSpeed(int index, float speed, int fallback) const;
    int zMotorIndex(int fallback) const;

    std::unique_ptr<Protocol_EZCad3_Thread> worker;
    bool moOn = false; // the current list has switched the master oscillator on
};
