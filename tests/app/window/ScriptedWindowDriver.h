#pragma once

#include "laser/framework/Protocol.h"

#include <QStringList>

// A driver whose state the test sets: connected, busy, paused, galvo, the
// external inputs and the door, a console, the special modes, a focus light
// and a focus cycle; it records the commands, frames, Z jogs, homes and focus runs it
// is asked for. Nothing reaches a machine.
class ScriptedWindowDriver : public Protocol
{
public:
    bool connected = true;
    bool busy = false;
    bool paused = false;
    bool galvo = false;
    bool console = true;
    bool startInput = false;
    bool frameInput = false;
    bool doorOpen = false;
    float progress = -1.0f;
    float elapsed = -1.0f;
    float remaining = -1.0f;
    QString statusText;
    QStringList jogLimitErrors;
    QList<QByteArray> commands;
    QList<float> framePowers;
    // Special modes: a refused rotary switch leaves the mode as it was.
    bool rotaryAccepted = true;
    bool rotaryOn = false;
    bool cylinderOn = false;
    int splitMode = 1;
    bool focusLight = false;
    bool focusLightOn = false;
    // A Z axis with a focus cycle, and how often the cycle was run.
    bool focusCycle = false;
    int focusRuns = 0;
    // How often the head was sent home.
    int homes = 0;
    QList<int> homedAxes; // HomeAxis calls
    struct ZJog {
        float z, speed, power;
        int coordinateMode;
    };
    QList<ZJog> zJogs;

    void LoadConnectionSettings(Connection*) override {}
    bool Connect() override { return true; }
    QString GetDeviceName() override { return QStringLiteral("Scripted"); }
    bool IsConnected() override { return connected; }
    bool IsBusy() override { return busy; }
    bool IsPaused() override { return paused; }
    bool IsGalvo() override { return galvo; }
    bool SupportsConsole() override { return console; }
    bool IsExternalStartTriggered() override { return startInput; }
    bool IsExternalFrameTriggered() override { return frameInput; }
    bool IsDoorOpen() override { return doorOpen; }
    float GetJobProgress() override { return progress; }
    float GetJobElapsedTime() override { return elapsed; }
    float GetJobRemainingTime() override { return remaining; }
    QString GetStatusText() override { return statusText; }
    bool IsJogLimitError(const QString& text) override { return jogLimitErrors.contains(text); }
    bool SendCommand(const QByteArray& text, bool) override
    {
        commands << text;
        return true;
    }
    bool ShowTightFrame(const QList<Point2>&, const JobSettings&, float, float powerPercent, bool, bool) override
    {
        framePowers << powerPercent;
        return true;
    }
    bool GetPosition(float*, float*, float*, float*) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float z, float speed, float power, int coordinateMode) override
    {
        zJogs.append({z, speed, power, coordinateMode});
        return true;
    }
    bool SetRotaryEnabled(bool on) override
    {
        if (rotaryAccepted)
            rotaryOn = on;
        return rotaryAccepted;
    }
    bool GetRotaryEnabled(bool* on) override
    {
        *on = rotaryOn;
        return true;
    }
    bool SupportsCylinderCorrection() override { return true; }
    bool SetCylinderCorrectionEnabled(bool on) override
    {
        cylinderOn = on;
        return true;
    }
    bool GetCylinderCorrectionEnabled(bool* on) override
    {
        *on = cylinderOn;
        return true;
    }
    bool SetSplitMarkMode(int mode) override
    {
        splitMode = mode;
        return true;
    }
    bool HasFocusLight() override { return focusLight; }
    void SetFocusLight(bool on) override { focusLightOn = on; }
    bool SupportsFocus() override { return focusCycle; }
    bool CanJogZ() override { return focusCycle; }
    bool FocusZ() override
    {
        ++focusRuns;
        return true;
    }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
    bool Home(float) override
    {
        ++homes;
        return false;
    }
    bool HomeAxis(int axis, float) override
    {
        homedAxes << axis;
        return true;
    }
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
};
