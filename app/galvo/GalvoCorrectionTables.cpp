#include "galvo/GalvoCorrectionTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double tableTheta = 0.05235988; // 3 degrees: the bulge's cosine profile
constexpr int tableFieldHalf = 32768;

// Rounded to the nearest whole number, halves away from zero.
int roundedAway(double value)
{
    return int(std::lround(value));
}

// One table's entry at the normalised position: along is the coordinate the
// table offsets (-1 to 1), across the other one.
int tableEntry(double along, double across, float bulge, float trapezoid, float skew)
{
    const double c3 = std::cos(tableTheta);
    const double rise = 4096.0 / (1.0 - c3);
    return roundedAway((double(trapezoid) - 1.0) * 8.0 * 4095.0 * across * along) +
           roundedAway((double(skew) - 1.0) * 8.0 * 2047.0 * across) +
           roundedAway((std::cos(std::abs(across) * tableTheta) - c3) * rise * ((double(bulge) - 1.0) * 8.0) * along);
}

double interpolateTable(const GalvoCorrectionTables::Table& table, int i0, int i1, int j0, int j1, double fx, double fy)
{
    auto at = [&](int row, int column) {
        return double(GalvoCorrectionTables::decode(table[size_t(GalvoCorrectionTables::index(row, column))]));
    };
    const double top = at(j0, i0) + (at(j0, i1) - at(j0, i0)) * fx;
    const double bottom = at(j1, i0) + (at(j1, i1) - at(j1, i0)) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

bool GalvoCorrectionTables::Factors::neutral() const
{
    return bulgeX == 1.0f && bulgeY == 1.0f && skewX == 1.0f && skewY == 1.0f && trapezoidX == 1.0f &&
           trapezoidY == 1.0f;
}

std::uint16_t GalvoCorrectionTables::encode(int offset)
{
    const int magnitude = std::min(std::abs(offset), largestOffset);
    return std::uint16_t(magnitude | (offset < 0 ? 0x8000 : 0));
}

int GalvoCorrectionTables::decode(std::uint16_t entry)
{
    const int magnitude = entry & 0x7fff;
    return (entry & 0x8000) ? -magnitude : magnitude;
}

void GalvoCorrectionTables::compute(const Factors& f)
{
    x.fill(0);
    y.fill(0);
    if (f.neutral())
        return;
    for (int row = 0; row < nodes; ++row) {
        const double v = row / 32.0 - 1.0;
        for (int column = 0; column < nodes; ++column) {
            const double u = column / 32.0 - 1.0;
            const size_t k = size_t(index(row, column));
            x[k] = encode(tableEntry(u, v, f.bulgeX, f.trapezoidX, f.skewX));
            y[k] = encode(tableEntry(v, u, f.bulgeY, f.trapezoidY, f.skewY));
        }
    }
}

QPointF GalvoCorrectionTables::mapPoint(const QPointF& p) const
{
    // Converting a coordinate that is not finite to an integer is undefined.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return p;
    // Far beyond the field every point takes the border nodes; clamping first
    // keeps the integer conversion in range.
    const double limit = 4.0 * tableFieldHalf;
    const int xr = roundedAway(std::clamp(p.x(), -limit, limit)) + tableFieldHalf;
    const int yr = roundedAway(std::clamp(p.y(), -limit, limit)) + tableFieldHalf;
    const int cx = xr / nodeSpacing;
    const int cy = yr / nodeSpacing;
    const int last = nodes - 1;
    const int i0 = std::clamp(cx, 0, last);
    const int i1 = std::clamp(cx + 1, 0, last);
    const int j0 = std::clamp(cy, 0, last);
    const int j1 = std::clamp(cy + 1, 0, last);
    // Beyond the border the weights stop at the border nodes.
    const double fx = std::clamp(double(xr - i0 * nodeSpacing) / nodeSpacing, 0.0, 1.0);
    const double fy = std::clamp(double(yr - j0 * nodeSpacing) / nodeSpacing, 0.0, 1.0);
    return {p.x() + interpolateTable(x, i0, i1, j0, j1, fx, fy), p.y() + interpolateTable(y, i0, i1, j0, j1, fx, fy)};
}
