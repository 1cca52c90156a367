#include "testpatterns/MaterialTestParam.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "laser/framework/Protocol.h"

#include <QCoreApplication>

#include <cmath>

namespace {

using RangeRow = MaterialTestParamRange;

// Speed, Power, Interval, Passes, Frequency, Q-Pulse.
constexpr std::array<RangeRow, materialTestParamCount> galvoRanges{{
    {10.0f, 15000.0f, 50.0f, 0, 100.0f, 1000.0f, ParamUnit::Speed},
    {1.0f, 100.0f, 10.0f, 1, 10.0f, 100.0f, ParamUnit::Percent},
    {0.0001f, 1.0f, 0.001f, 4, 0.001f, 0.01f, ParamUnit::Distance},
    {1.0f, 100.0f, 1.0f, 0, 1.0f, 10.0f, ParamUnit::None},
    {1.0f, 4000.0f, 5.0f, 1, 10.0f, 100.0f, ParamUnit::Kilohertz},
    {0.05f, 1000.0f, 5.0f, 2, 50.0f, 400.0f, ParamUnit::Nanoseconds},
}};

constexpr std::array<RangeRow, materialTestParamCount - 1> gantryRanges{{
    {1.0f, 5000.0f, 50.0f, 0, 10.0f, 300.0f, ParamUnit::Speed},
    {1.0f, 100.0f, 10.0f, 1, 10.0f, 100.0f, ParamUnit::Percent},
    {0.01f, 2.0f, 0.01f, 3, 0.05f, 0.15f, ParamUnit::Distance},
    {1.0f, 100.0f, 1.0f, 0, 1.0f, 10.0f, ParamUnit::None},
    {0.1f, 250.0f, 5.0f, 1, 1.0f, 20.0f, ParamUnit::Kilohertz},
}};

constexpr float hzPerKilohertz = 1000.0f;

} // namespace

const MaterialTestParamRange* paramRange(MaterialTestParam kind, bool galvo)
{
    const auto k = size_t(kind);
    if (galvo)
        return k < galvoRanges.size() ? &galvoRanges[k] : nullptr;
    return k < gantryRanges.size() ? &gantryRanges[k] : nullptr;
}

QString paramName(MaterialTestParam kind)
{
    switch (kind) {
    case MaterialTestParam::Speed:
        return QCoreApplication::translate("MaterialTest", "Speed");
    case MaterialTestParam::Power:
        return QCoreApplication::translate("MaterialTest", "Power");
    case MaterialTestParam::Interval:
        return QCoreApplication::translate("MaterialTest", "Interval");
    case MaterialTestParam::Passes:
        return QCoreApplication::translate("MaterialTest", "Passes");
    case MaterialTestParam::Frequency:
        return QCoreApplication::translate("MaterialTest", "Frequency");
    case MaterialTestParam::QPulse:
        return QCoreApplication::translate("MaterialTest", "Q-Pulse");
    }
    return QString();
}

int paramKindOf(int value)
{
    return value >= 0 && value < materialTestParamCount ? value : -1;
}

ParamUnitSuffixes paramUnitSuffixes(const DisplayUnits& units)
{
    return {
        units.speedUnitShort,
        units.unitAbbrev,
        QCoreApplication::translate("MaterialTest", "KHz", "kilohertz, abbreviation"),
        QStringLiteral("%"),
        QCoreApplication::translate("MaterialTest", "ns", "Nanosecond, abbreviation"),
        QString(),
    };
}

void applyParam(CutSetting& setting, MaterialTestParam kind, double value, const DisplayUnits& units)
{
    SubLayer& params = setting.Params();
    switch (kind) {
    case MaterialTestParam::Speed:
        params.speed = float(value) / units.speedFactor;
        break;
    case MaterialTestParam::Power:
        params.minPower = params.maxPower = params.minPower2 = params.maxPower2 = float(value);
        break;
    case MaterialTestParam::Interval:
        params.interval = float(value) / units.distanceFactor;
        break;
    case MaterialTestParam::Passes:
        params.numPasses = int(value);
        break;
    case MaterialTestParam::Frequency:
        params.frequency = int(value * double(hzPerKilohertz));
        break;
    case MaterialTestParam::QPulse:
        params.QPulseWidth = std::trunc(float(value));
        break;
    }
}

double paramValue(const CutSetting& setting, MaterialTestParam kind, const DisplayUnits& units)
{
    const SubLayer& params = setting.ConstParams();
    switch (kind) {
    case MaterialTestParam::Speed:
        return double(params.speed * units.speedFactor);
    case MaterialTestParam::Power:
        return double(params.maxPower);
    case MaterialTestParam::Interval:
        return double(params.interval * units.distanceFactor);
    case MaterialTestParam::Passes:
        return params.numPasses;
    case MaterialTestParam::Frequency:
        return double(params.frequency) / double(hzPerKilohertz);
    case MaterialTestParam::QPulse:
        return double(params.QPulseWidth);
    }
    return 0.0;
}

MaterialTestMachine MaterialTestMachine::of(Protocol* driver)
{
    MaterialTestMachine machine;
    if (!driver)
        return machine;
    machine.galvo = driver->IsGalvo();
    machine.finePulseWidth = machine.galvo && driver->FinePulseWidth();
    machine.supportsFrequency = driver->SupportsFrequency(0.0f);
    machine.supportsPulseWidth = driver->SupportsPulseWidth();
    return machine;
}
