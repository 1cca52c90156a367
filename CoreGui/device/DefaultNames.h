#pragma once

#include <QDateTime>
#include <QString>

// Default names of new camera records: kind, value and local time
// ("%1_%2_%3", the time as yyyy-MM-dd_HH-mm).

// For a new camera alignment: mounting type (1 overview, 2 head mounted) and
// the height in whole millimetres.
QString defaultAlignmentName(int mountType, double heightMm,
                             const QDateTime& now = QDateTime::currentDateTime());
// For a new lens calibration: lens model and average reprojection error.
QString defaultCalibrationName(bool fisheye, float reprojectionError,
                               const QDateTime& now = QDateTime::currentDateTime());
