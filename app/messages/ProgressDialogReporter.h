#pragma once

#include "base/ProgressReporter.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// The program's progress reporter: a progress dialog, window-modal over the
// window that was active when the work began, shown only once the work has
// lasted half a second. Its cancel button exists only for cancellable work.
class ProgressDialogReporter final : public ProgressReporter
{
public:
    ProgressDialogReporter(const ProgressRequest& request, QWidget* parent);
    ~ProgressDialogReporter() override;
    ProgressDialogReporter(const ProgressDialogReporter&) = delete;
    ProgressDialogReporter& operator=(const ProgressDialogReporter&) = delete;

    void setRange(int minimum, int maximum) override;
    // Lets the dialog handle its events once shown, so cancel clicks arrive.
    void report(int value) override;
    int value() const override;
    void setLabel(const QString& text) override;
    bool cancelled() const override;

    // The dialog (null once its parent window has closed).
    QProgressDialog* dialog() const;

    static constexpr int minimumWidth = 300;
    static constexpr int minimumDurationMs = 500;

private:
    // The parent window deletes the dialog when it closes first.
    QPointer<QProgressDialog> window;
    int current = 0;
};

// The factory the program installs with setProgressFactory: a dialog over the
// active window for work on the GUI thread; none (the core's silent reporter)
// on other threads or without a widget application.
std::unique_ptr<ProgressReporter> createProgressDialogReporter(const ProgressRequest& request);
