#pragma once

#include <QString>

#include <array>

class CutSetting;
class Protocol;
struct DisplayUnits;

// What an axis of the material test varies; the item data of the parameter
// lists and the number a preset stores for an axis.
enum class MaterialTestParam { Speed = 0, Power = 1, Interval = 2, Passes = 3, Frequency = 4, QPulse = 5 };
constexpr int materialTestParamCount = 6;

// How a parameter's value is shown: the first two in the control units.
enum class ParamUnit { Speed = 0, Distance = 1, Kilohertz = 2, Percent = 3, Nanoseconds = 4, None = 5 };

// One parameter's value boxes: range, step and decimals (for speed and
// distance the millimetre precision handed to the unit conversion), the
// values put in when it is chosen (mm/s, mm, percent, count, kHz, ns).
struct MaterialTestParamRange {
    float min = 0.0f;
    float max = 0.0f;
    float step = 0.0f;
    int decimals = 0;
    float defaultMin = 0.0f;
    float defaultMax = 0.0f;
    ParamUnit unit = ParamUnit::None;
};

// The row of a kind on a galvo or a gantry machine; gantry machines have no
// Q-pulse row (null then, as for a kind out of range).
const MaterialTestParamRange* paramRange(MaterialTestParam kind, bool galvo);
// The translated list text of a kind.
QString paramName(MaterialTestParam kind);
// A list position that names a kind, else none (-1).
int paramKindOf(int value);

// The suffix texts of the six unit classes in the control units, by class.
using ParamUnitSuffixes = std::array<QString, 6>;
ParamUnitSuffixes paramUnitSuffixes(const DisplayUnits& units);

// Writes a value shown in the control units into the main parameter set of
// the setting (speed ÷ speed factor, power into the four power fields,
// interval ÷ distance factor, passes and Q-pulse truncated, frequency from
// kHz to whole Hz).
void applyParam(CutSetting& setting, MaterialTestParam kind, double value, const DisplayUnits& units);
// The value of a kind in the setting's main parameter set, as shown.
double paramValue(const CutSetting& setting, MaterialTestParam kind, const DisplayUnits& units);

// What the machine lets the test vary and print.
struct MaterialTestMachine {
    bool galvo = false;
    bool finePulseWidth = false; // a galvo source of fixed power: no power entry
    bool supportsFrequency = false;
    bool supportsPulseWidth = false;

    // Gantry without frequency or pulse width when there is no driver.
    static MaterialTestMachine of(Protocol* driver);
};
