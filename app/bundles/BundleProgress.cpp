#include "bundles/BundleProgress.h"

#include <QProgressDialog>

#include <algorithm>

void setupBundleProgress(QProgressDialog& progress, const QString& label)
{
    progress.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    progress.setRange(0, 1000);
    progress.setMinimumWidth(300);
    progress.setMinimumDuration(300);
    progress.setWindowModality(Qt::WindowModal);
    progress.setValue(0);
    progress.setLabelText(label);
    progress.setCancelButton(nullptr);
}

void setBundleProgress(QProgressDialog& progress, quint64 done, quint64 total)
{
    if (total == 0)
        return;
    const double part = std::clamp(double(done) / double(total), 0.0, 1.0);
    progress.setValue(int(1000.0 * part));
}
