#include "modes/ModeEntry.h"

#include <cmath>

int ModeEntry::deviceModeFor(float fps, float* difference, float* chosenRate) const
{
    if (rates.isEmpty())
        return -1;
    float best = rates.first();
    for (float rate : rates)
        if (std::fabs(rate - fps) < std::fabs(best - fps))
            best = rate;
    if (difference)
        *difference = std::fabs(best - fps);
    if (chosenRate)
        *chosenRate = best;
    return rateMode.value(best, -1);
}
