#include "RecordingProgress.h"

#include <algorithm>

RecordingProgress::RecordingProgress(std::shared_ptr<ProgressLog> log) : log(std::move(log)) {}

RecordingProgress::~RecordingProgress()
{
    log->open = false;
}

void RecordingProgress::setRange(int minimum, int maximum)
{
    log->ranges.append({minimum, maximum});
}

void RecordingProgress::report(int value)
{
    log->values.append(value);
}

int RecordingProgress::value() const
{
    return log->values.isEmpty() ? 0 : log->values.constLast();
}

void RecordingProgress::setLabel(const QString& text)
{
    log->labels.append(text);
}

bool RecordingProgress::cancelled() const
{
    return log->cancelAfter >= 0 && log->values.size() >= log->cancelAfter;
}

RecordingProgressFactory::RecordingProgressFactory()
{
    setProgressFactory([this](const ProgressRequest& request) {
        auto log = std::make_shared<ProgressLog>();
        log->request = request;
        log->cancelAfter = cancelWhen && cancelWhen(request) ? 0 : cancelAfter;
        logs.append(log);
        return std::make_unique<RecordingProgress>(log);
    });
}

RecordingProgressFactory::~RecordingProgressFactory()
{
    setProgressFactory({});
}

qsizetype RecordingProgressFactory::openCount() const
{
    return std::count_if(logs.begin(), logs.end(), [](const auto& log) { return log->open; });
}
