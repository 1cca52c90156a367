#include "base/InchFraction.h"

#include <cmath>

namespace {
constexpr double matchTolerance = 1e-6;
constexpr int largestDenominator = 64;
} // namespace

bool formatInchFraction(double inches, QString& text)
{
    const double whole = std::round(inches);
    if (std::fabs(inches - whole) < matchTolerance) {
        text = QString::asprintf("%d in", int(whole));
        return true;
    }
    // Smallest denominators first, so the fraction found is already reduced.
    for (int denominator = 2; denominator <= largestDenominator; denominator *= 2) {
        for (int numerator = 1; numerator < denominator; ++numerator) {
            if (std::fabs(inches - double(numerator) / denominator) < matchTolerance) {
                text = QString::asprintf("%d/%d in", numerator, denominator);
                return true;
            }
        }
    }
    return false;
}
