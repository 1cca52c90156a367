#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <optional>

class SensorModes;
class UserDeviceCamera;

// The stops of a head camera's scan over an area of the bed: every tile the
// camera sees and every head position stay inside the work area.

// The head coordinates along one axis: work area [lo, hi], head offset (head
// = view centre + offset), tile size, requested area [a, b]. The first tile
// touches the area's start, the last its end, the others spread evenly
// between. Empty for an area outside reach or a tile not above 0.
QList<double> overlayScanPositions(double lo, double hi, double offset, double tile, double a, double b);

// All stops as a serpentine over rows of constant y: from the last y (the
// first when the device mirrors Y), x starting at the first (the last when it
// mirrors X) and turning at the end of every row.
QList<QPointF> overlayScanStops(const QList<double>& xs, const QList<double>& ys, bool mirrorX, bool mirrorY);

// What a head camera's alignments give the scan at the current height, for
// undistorted frames of imageSize.
struct OverlayScanGeometry {
    double dpm = 0.0;
    QPointF headOffset; // mm
    QSizeF tile;        // mm
};
// None when no alignment applies, or one is not known to describe frames of
// imageSize of a camera whose modes are `modes`.
std::optional<OverlayScanGeometry> overlayScanGeometry(const UserDeviceCamera& camera, QSize imageSize,
                                                       const SensorModes& modes);

// The scan's DPM: raised to minDpm (when not 0), then capped as the
// overlay's automatic DPM is (maxSize in 1024-pixel units along the longer side).
double overlayScanDpm(double dpm, int minDpm, int maxSize, QSizeF bed);
