#pragma once

#include <QMap>
#include <QVariant>

struct MotionSimSettings;

// The job-time estimate's motion model from a DSP controller's settings (the
// value map of its settings table, in the table's units): the defaults, then
// the X and Y maximum speeds and the idle speed as the rapid speed, each
// maximum acceleration bounded by the cutting acceleration, and the scan
// accelerations. False when a needed setting is missing; what was set before
// it stays set.
//
// Ruida: the acceleration factor (percent, when present) scales the maximum
// accelerations, and each scan acceleration is the engraving acceleration of
// its axis bounded by the axis's, less 7.5 %.
bool ruidaMotionLimits(const QMap<int, QVariant>& values, MotionSimSettings& params);
// Trocen: one engraving acceleration, bounded by X's, for both scan
// directions, and a global factor of 0.8.
bool trocenMotionLimits(const QMap<int, QVariant>& values, MotionSimSettings& params);
