#include "camera/overlay/OverlayScanPositions.h"

#include "camera/overlay/OverlayProjection.h"
#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double maxStopsPerAxis = 1.0e6;
}

QList<double> overlayScanPositions(double lo, double hi, double offset, double tile, double a, double b)
{
    // A missing tile size would make the count span / 0: endless, or billions of stops.
    if (!(tile > 0.0))
        return {};
    const double half = tile / 2.0;
    const double k = half + offset;
    const double start = std::max(a, lo + (k < 0.0 ? -k : 0.0));
    const double end = std::min(b, hi + (k > tile ? tile - k : 0.0));
    const double span = end - start;
    if (!(span >= 0.0))
        return {};
    if (tile >= span)
        return {(start + end) / 2.0 + offset};
    // A tile tiny against the area (an imported record's) would ask for more stops than a count holds.
    if (span / tile > maxStopsPerAxis)
        return {};
    const int n = std::max(1, int(std::ceil(span / tile)));
    QList<double> positions;
    positions.reserve(n);
    for (int i = 0; i < n; ++i)
        positions.append(start + half + offset + (double(i) / (n - 1)) * (span - tile));
    return positions;
}

QList<QPointF> overlayScanStops(const QList<double>& xs, const QList<double>& ys, bool mirrorX, bool mirrorY)
{
    QList<QPointF> stops;
    if (xs.isEmpty() || ys.isEmpty())
        return stops;
    const qsizetype nx = xs.size();
    const qsizetype ny = ys.size();
    stops.reserve(nx * ny);
    qsizetype x = mirrorX ? nx - 1 : 0;
    int step = mirrorX ? -1 : 1;
    for (qsizetype row = 0; row < ny; ++row) {
        const double y = ys[mirrorY ? row : ny - 1 - row];
        for (qsizetype i = 0; i < nx; ++i) {
            stops.append(QPointF(xs[x], y));
            if (i + 1 < nx)
                x += step;
        }
        step = -step; // the next row runs back from where this one ended
    }
    return stops;
}

std::optional<OverlayScanGeometry> overlayScanGeometry(const UserDeviceCamera& camera, QSize imageSize,
                                                       const SensorModes& modes)
{
    QPointF offset;
    QPointF tile;
    double dpm = 0.0;
    if (!CameraReproject::InterpolateHeadgrid(camera.ImageAlignments, cv::Size(imageSize.width(), imageSize.height()),
                                              modes, offset, tile, dpm))
        return std::nullopt;
    return OverlayScanGeometry{dpm, offset, QSizeF(tile.x(), tile.y())};
}

double overlayScanDpm(double dpm, int minDpm, int maxSize, QSizeF bed)
{
    if (minDpm != 0)
        dpm = std::max(double(minDpm), dpm);
    const int cap = overlayDpmCap(maxSize, bed);
    return cap != 0 ? std::min(double(cap), dpm) : dpm;
}
