#pragma once

#include <QString>

#include <functional>
#include <memory>

// Progress and cancel of long core work (job building, joining, searches).
// Core code never shows a window: it asks createProgress() for a reporter and
// the program answers with one backed by a progress dialog (tests install
// their own). Without an installed factory the reporter is silent and is
// never cancelled. Reporters are used on the thread that created them.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void report(int value) = 0;
    // The value last reported (0 before the first report).
    virtual int value() const = 0;
    virtual void setLabel(const QString& text) = 0;
    // True once the user asked to stop; the work then ends at its next check.
    virtual bool cancelled() const = 0;
};

// What the work asks for: the text the window shows and whether the user may
// cancel. The reporter shows nothing for work that ends within half a second.
struct ProgressRequest {
    QString label;
    bool cancellable = true;
};

using ProgressFactory = std::function<std::unique_ptr<ProgressReporter>(const ProgressRequest&)>;

// Installs the program's factory; an empty function restores the silent one.
void setProgressFactory(ProgressFactory factory);
std::unique_ptr<ProgressReporter> createProgress(const ProgressRequest& request = {});
