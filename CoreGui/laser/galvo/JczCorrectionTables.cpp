#include "laser/galvo/JczCorrectionTables.h"

#include "laser/galvo/GalvoDeviceSettings.h"

#include <cmath>

namespace {

constexpr double edgeAngle = 0.05235987715423107; // about 3 degrees, in radians
constexpr int gridSize = 65;

bool isNeutral(const GalvoFactors& f)
{
    return f.bulge == 1.0f && f.skew == 1.0f && f.trapezoid == 1.0f;
}

// The correction along one galvo at position `across` (-1 to 1) of the row or
// column that `along` (-1 to 1) names.
double factorCorrection(const GalvoFactors& f, double along, double across)
{
    const double c = std::cos(edgeAngle);
    const double k = 4096.0 / (1.0 - c);
    const double bulge = (std::cos(std::abs(along) * edgeAngle) - c) * k * 8.0 * (double(f.bulge) - 1.0);
    const double trapezoid = 4.0 * 8191.0 * (double(f.trapezoid) - 1.0) * along;
    const double skew = 4.0 * 4095.0 * (double(f.skew) - 1.0) * along;
    return across * (bulge + trapezoid) + skew;
}

quint16 signMagnitudeWord(double value)
{
    const double rounded = std::round(value); // halves away from zero
    const quint16 magnitude = quint16(std::min(std::abs(rounded), 4095.0));
    return rounded < 0.0 ? quint16(0x8000 | magnitude) : magnitude;
}

} // namespace

std::optional<JczCorrectionTables> synthesiseJczCorrection(const GalvoDeviceSettings& s)
{
    if (isNeutral(s.galvo1) && isNeutral(s.galvo2))
        return std::nullopt;
    JczCorrectionTables tables{};
    for (int row = 0; row < gridSize; ++row) {
        const double u = (row - 32) / 32.0;
        for (int column = 0; column < gridSize; ++column) {
            const double v = (column - 32) / 32.0;
            const size_t index = size_t(row * gridSize + column);
            tables.first[index] = signMagnitudeWord(factorCorrection(s.galvo1, u, v));
            tables.second[index] = signMagnitudeWord(factorCorrection(s.galvo2, v, u));
        }
    }
    return tables;
}
