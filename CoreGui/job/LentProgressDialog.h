#pragma once

#include "base/ProgressReporter.h"

class QProgressDialog;

// The job builder's own progress dialog lent to the shape operations it calls,
// which report through ProgressReporter. Borrows the dialog.
class LentProgressDialog final : public ProgressReporter
{
public:
    explicit LentProgressDialog(QProgressDialog& dialog) : dialog(dialog) {}

    void setRange(int minimum, int maximum) override;
    void report(int value) override;
    int value() const override;
    void setLabel(const QString& text) override;
    bool cancelled() const override;

private:
    QProgressDialog& dialog;
};

// A reporter for dialog; none (no progress) without a dialog.
std::unique_ptr<ProgressReporter> lendProgressDialog(QProgressDialog* dialog);
