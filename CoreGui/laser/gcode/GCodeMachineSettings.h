#pragma once

#include "laser/framework/MachineSettingRow.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>

#include <functional>

struct MotionSimSettings;

// The controller settings of GRBL and Marlin firmware as the settings editor
// sees them: the row tables, the value map read from the controller's own
// listing, and the lines that write changed values back. Value-map keys: a
// GRBL setting $n under n, each bit of $2, $3, $10 and $23 also under
// n * 65536 + bit; Marlin values under 256 + 16 * group + letter index.

QList<MachineSettingRow> grblSettingRows();
QList<MachineSettingRow> marlinSettingRows();

// The value map of a GRBL settings table ("$$" reply: number -> value).
QMap<int, QVariant> grblSettingValues(const QMap<int, float>& table);
// The "$n=value\n" lines for the changed values, "$22" first.
QList<QByteArray> grblSettingLines(const QMap<int, QVariant>& changed);

// The value map of a Marlin "M503" listing.
QMap<int, QVariant> marlinSettingValues(const QByteArray& listing);
// The M92 ... M206 lines for the changed values, then "M500";
// number appends a value in the G-code number format.
QList<QByteArray> marlinSettingLines(const QMap<int, QVariant>& changed,
                                     const std::function<void(float, QByteArray&)>& number);

// The connect-time comparison of GRBL's travel ($130, $131) with the device's
// work area, both rounded to whole millimetres (halves away from zero).
bool grblTravelMismatch(float travelX, float travelY, float width, float height, bool swapXY);

// The time estimate's motion model from GRBL's rates ($110.., mm/min) and
// accelerations ($120..): speeds in mm/s. False when X or Y lacks either.
bool grblMotionParams(const QMap<int, QVariant>& values, MotionSimSettings& params);
