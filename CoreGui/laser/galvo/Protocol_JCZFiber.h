#pragma once

#include "laser/galvo/Protocol_Galvo.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include <Qt>

#include <functional>
#include <memory>

class PathShape;
class CutSetting;
struct SubLayer;

// The "JCZFiber" driver: JCZ LMC boards over direct USB. Its worker owns the
// link; this side builds the command lists (jobs, frames, the red-light
// outline), posts requests and reads the worker's flags.
class Protocol_JCZFiber : public Protocol_Galvo
{
    Q_OBJECT

public:
    Protocol_JCZFiber();
    ~Protocol_JCZFiber() override;

    void stopThreads() override;
    Protocol_JCZFiber_Thread* workerThread() const { return worker.get(); }
    // The keyboard modifiers the Z jog scales by (the application's by default).
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source) { modifiers = std::move(source); }

    // --- Link ---
    void LoadConnectionSettings(Connection* connection) override;
    void LoadDeviceSettings() override;
    bool Connect() override;
    int boardType() const override;

    // --- State ---
    bool IsConnected() override;
    bool IsReady() override { return IsConnected(); }
    bool IsBusy() override;
    bool LastJobStateUnknown() override;
    bool CanSend() override { return true; }
    bool IsPaused() override;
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

    // --- Z axis and external motors ---
    bool ScalesZJogByModifiers() override { return true; }
    bool HomeAxis(int axis, float speed) override;
    bool JogZ(float distance, float speed, float powerPercent, int coordinateMode) override;
    bool MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative) override;
    bool ReadMotorPosition(int motor, int timeoutMs, int* position) override;
    bool IsMotorBusy() override;
    bool HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs) override;

    // --- Output ---
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    bool OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile,
                    const Point2& fieldOrigin) override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    void StartRedLightLoop() override;
    // The refusal of a job this board cannot mark; empty when it can.
    QString jobRefusal(CutBuilder& cuts) const;

protected:
    void runToolFlagChanged() override;
    void handOverSettings() override;
    void correctionRebuilt() override;
    void endRedLightLoop() override;

private:
    // Points the worker at a new red-light or frame job.
    void startTraceJob();
    void postJobQueued(bool marking);
    int boardSpeed(float mmPerSecond) const;
    Point2 framePoint(const Point2& p) const;
    bool axisRequestPossible() const;
    bool postAxisRequest(JczRequest kind, int motor, int startSpeed, int maxSpeed, int accelTimeMs);
    const QJsonObject* keys() const;

    std::unique_ptr<Protocol_JCZFiber_Thread> worker;
    // hook-default: the application's keyboard modifiers
    std::function<Qt::KeyboardModifiers()> modifiers;
    float segmentPower = 0.0f; // the varying power of the last segment, kept from job to job
};
