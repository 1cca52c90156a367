#include "job/JobRequest.h"

#include "prefs/Preferences.h"

JobOptimisation JobOptimisation::fromPreferences(const Preferences* prefs)
{
    if (!prefs || !prefs->Optimize_OptimizeCuts)
        return {};
    return {true, prefs->Optimize_CutPriority};
}
