#pragma once

#include <QString>

class QProgressDialog;

// The progress dialog of a bundle export or import: modal, range 0 to 1000,
// shown only after 300 ms, no cancel button, no help button.
void setupBundleProgress(QProgressDialog& progress, const QString& label);
// 1000 x done / total, clamped; a total of 0 leaves the value.
void setBundleProgress(QProgressDialog& progress, quint64 done, quint64 total);
