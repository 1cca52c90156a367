#pragma once

#include "laser/framework/Protocol.h"

#include <QStringList>

// A driver whose state the test sets: connected, busy, paused, galvo, the
// external inputs and the door, a console; it records the commands and frames
// it is asked for. Nothing reaches a machine.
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
    bool JogZ(float, float, float, int) override { return false; }
    QString GetFileTypeName() override { return {}; }
    QStringList GetJobFileExtensions() override { return {}; }
    bool Home(float) override { return false; }
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    bool GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) override { return false; }
};
