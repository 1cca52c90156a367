#include "laser/gcode/CustomGCodeVariables.h"

#include <cmath>

void CustomGCodeVariables::reset()
{
    for (Entry& e : entries) {
        e.valueSet = false;
        e.oneShotSet = false;
        e.lastEmittedSet = false;
    }
    motionModeKnown = false;
    verbose = true;
}

void CustomGCodeVariables::set(int index, float value, bool oneShot)
{
    if (!isValid(index))
        return;
    Entry& e = entries[index];
    if (oneShot) {
        e.oneShot = value;
        e.oneShotSet = true;
    } else {
        e.value = value;
        e.valueSet = true;
    }
}

void CustomGCodeVariables::setLastEmitted(int index, float value)
{
    if (!isValid(index))
        return;
    entries[index].lastEmitted = value;
    entries[index].lastEmittedSet = true;
}

void CustomGCodeVariables::skipNext(int index)
{
    if (isValid(index))
        entries[index].armed = false;
}

float CustomGCodeVariables::value(int index, bool oneShot) const
{
    if (!isValid(index))
        return 0.0f;
    const Entry& e = entries[index];
    if (oneShot)
        return e.oneShotSet ? e.oneShot : 0.0f;
    return e.valueSet ? e.value : 0.0f;
}

bool CustomGCodeVariables::isSame(int index, float value) const
{
    return isValid(index) && entries[index].valueSet && std::fabs(entries[index].value - value) < 0.0025f;
}

bool CustomGCodeVariables::isRelativeMode() const
{
    const Entry& mode = entries[DistanceMode];
    return !mode.valueSet || mode.value == 0.0f;
}
