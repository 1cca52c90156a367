#pragma once

#include "base/ProgressReporter.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

// What one piece of work told its progress reporter. It outlives the
// reporter, so a test reads it after the work has ended.
struct ProgressLog {
    ProgressRequest request;
    QList<QPair<int, int>> ranges;
    QList<int> values;
    QStringList labels;
    int cancelAfter = -1; // the user cancels after this many reports; -1 never
    bool open = true;     // false once the work has let its reporter go
};

// A reporter that writes everything into its log and turns cancelled once the
// log's report count is reached.
class RecordingProgress final : public ProgressReporter
{
public:
    explicit RecordingProgress(std::shared_ptr<ProgressLog> log = std::make_shared<ProgressLog>());
    ~RecordingProgress() override;

    void setRange(int minimum, int maximum) override;
    void report(int value) override;
    int value() const override;
    void setLabel(const QString& text) override;
    bool cancelled() const override;

    const std::shared_ptr<ProgressLog> log;
};

// Installs a factory of recording reporters while it lives (the silent
// default again afterwards) and keeps the log of every reporter it made.
class RecordingProgressFactory
{
public:
    RecordingProgressFactory();
    ~RecordingProgressFactory();
    RecordingProgressFactory(const RecordingProgressFactory&) = delete;
    RecordingProgressFactory& operator=(const RecordingProgressFactory&) = delete;

    // Reporters the work still holds.
    qsizetype openCount() const;

    QList<std::shared_ptr<ProgressLog>> logs;
    int cancelAfter = -1; // given to each new reporter's log
    // When set, the requests it accepts are cancelled from the start.
    std::function<bool(const ProgressRequest&)> cancelWhen;
};
