#pragma once

#include "workers/VisionWorker.h"

#include <QMutex>
#include <QStringList>

// A capture worker that does only what its test tells it: it records every
// slot its device invokes (with the mode for startMode and stopMode) and
// answers start and stop only when the test says so, from the thread the
// worker lives in (answer* queue the answer there). It can make frames that
// carry a number as their picture.
class ScriptedVisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    ScriptedVisionWorker();

    bool isAvailable() const override { return available; }
    void setAvailable(bool value) override { available = value; }
    QStringList calls() const;
    ModeList& modes() { return modeList; }

    // Each queued to the worker's thread.
    void answerStarted();
    void answerFinished();
    void sendFrame(int mode, int number);
    // Whether start, stop and cancelStart answer by themselves.
    void setAnswersStart(bool value) { answersStart = value; }
    void setAnswersStop(bool value) { answersStop = value; }

public slots:
    void startMode(int mode) override;
    void stopMode(int mode) override;
    void accepted(void* token) override;
    void requestSettings() override;

protected slots:
    void start() override;
    void cancelStart() override;
    void stop() override;

private:
    void note(const QString& call);

    mutable QMutex mutex;
    QStringList recorded;
    ModeList modeList;
    std::atomic<bool> answersStart{false};
    std::atomic<bool> answersStop{false};
    std::atomic<bool> available{true};
};
