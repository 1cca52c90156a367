#include "job/RepeatMarkAxis.h"

#include "base/DisplayUnits.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double degreesPerTurn = 360.0;

int clampedSteps(double steps)
{
    const double limit = double(std::numeric_limits<int>::max());
    if (!std::isfinite(steps))
        return 0;
    return int(std::llround(std::clamp(steps, -limit, limit)));
}

} // namespace

RepeatMarkAxis::RepeatMarkAxis(const GalvoRotaryConfig& record) : axis(record) {}

bool RepeatMarkAxis::isUsable() const
{
    const double steps = axis.stepsPerUnit;
    if (!std::isfinite(steps) || steps > double(std::numeric_limits<int>::max()))
        return false;
    return axis.isRotary ? steps >= 1.0 : steps > 0.0;
}

int RepeatMarkAxis::runTarget(float increment, int runIndex, int zeroReference) const
{
    double steps = double(increment) * double(runIndex) * double(axis.stepsPerUnit);
    if (axis.isRotary)
        steps /= degreesPerTurn;
    const long long move = clampedSteps(steps);
    return clampedSteps(double(axis.reverseDirection ? -move : move) + double(zeroReference));
}

int RepeatMarkAxis::returnMove(int zeroReference, int commanded) const
{
    const long long delta = (long long)zeroReference - commanded;
    if (!axis.isRotary)
        return clampedSteps(double(delta));
    const long long turn = (long long)std::trunc(axis.stepsPerUnit);
    if (turn < 1)
        return 0; // refused before any run; never a division by zero
    const long long r = delta % turn;
    if (std::llabs(r) < turn - std::llabs(r))
        return int(r);
    return int(r >= 0 ? r - turn : r + turn);
}

double RepeatMarkAxis::jogged(double position, double distance) const
{
    return position + (axis.isRotary ? distance / degreesPerTurn : distance);
}

double RepeatMarkAxis::stepsOf(double position) const
{
    return position * double(axis.stepsPerUnit);
}

int RepeatMarkAxis::stepsBetween(double from, double to) const
{
    return clampedSteps(double(clampedSteps(stepsOf(to))) - double(clampedSteps(stepsOf(from))));
}

double RepeatMarkAxis::positionOf(int steps) const
{
    return isUsable() ? double(steps) / double(axis.stepsPerUnit) : 0.0;
}

QString RepeatMarkAxis::positionText(double position, const DisplayUnits& units) const
{
    if (axis.isRotary) {
        const QString deg = QCoreApplication::translate("RepeatMarking_Galvo", "deg", "degrees, abbreviation");
        return QStringLiteral("Pos: %1%2").arg(position * degreesPerTurn, 0, 'f', 1, QLatin1Char('0')).arg(deg);
    }
    return QStringLiteral("Pos: %1%2")
        .arg(position * double(units.distanceFactor), 0, 'f', 2, QLatin1Char('0'))
        .arg(units.unitAbbrev);
}
