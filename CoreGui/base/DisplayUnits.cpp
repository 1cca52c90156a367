#include "base/DisplayUnits.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
// The disambiguation comments are part of the translation keys: a change asks every translation again.
QString unitText(const char* source, const char* comment)
{
    return QCoreApplication::translate("QObject", source, comment);
}

QString mmAbbrev() { return unitText("mm", "abbreviation for millimeters"); }
QString mmName() { return unitText("millimeters", "metric unit of measurement"); }
QString inAbbrev() { return unitText("in", "abbreviation for inches"); }
QString inName() { return unitText("inches", "imperial unit of measurement"); }
QString mmPerSec() { return unitText("mm/sec", "abbreviation for millimeters per second"); }
QString mmPerSecShort() { return unitText("mm/s", "abbreviation for millimeters per second, but shorter than mm/sec"); }
QString mmPerMin() { return unitText("mm/min", "abbreviation for millimeters per minute"); }
QString inPerSec() { return unitText("in/sec", "abbreviation for inches per second"); }
QString inPerSecShort() { return unitText("in/s", "abbreviation for inches per second, but shorter than in/sec"); }
QString inPerMin() { return unitText("in/min", "abbreviation for inches per minute"); }

constexpr float perInch = 1.0f / 25.4f;

} // namespace

DisplayUnits::DisplayUnits()
{
    setMode(0);
}

void DisplayUnits::setMode(int newMode)
{
    mode = newMode;
    const bool inchDistances = newMode >= 2;
    switch (newMode) {
    case 0: speedFactor = 1.0f; speedUnit = mmPerSec(); speedUnitShort = mmPerSecShort(); break;
    // Per minute has no shorter form: "mm/m" reads as millimetres per metre.
    case 1: speedFactor = 60.0f; speedUnit = mmPerMin(); speedUnitShort = mmPerMin(); break;
    case 2: speedFactor = perInch; speedUnit = inPerSec(); speedUnitShort = inPerSecShort(); break;
    case 3: speedFactor = 60.0f / 25.4f; speedUnit = inPerMin(); speedUnitShort = inPerMin(); break;
    case 4: speedFactor = 1.0f; speedUnit = mmPerSec(); speedUnitShort = mmPerSecShort(); break;
    case 5: speedFactor = 60.0f; speedUnit = mmPerMin(); speedUnitShort = mmPerMin(); break;
    default: return; // unknown modes keep the previous factors and texts
    }
    distanceFactor = inchDistances ? perInch : 1.0f;
    unitAbbrev = inchDistances ? inAbbrev() : mmAbbrev();
    unitName = inchDistances ? inName() : mmName();
}

QString DisplayUnits::speedLabel() const
{
    if (mode == 4 || mode == 5)
        return QStringLiteral("%1 / %2").arg(unitAbbrev, speedUnit);
    return speedUnit;
}

int DisplayUnits::decimalsFor(int precision, float factor)
{
    return int(std::ceil(std::log10(std::pow(10.0f, float(precision)) / factor)));
}
