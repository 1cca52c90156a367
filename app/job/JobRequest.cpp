#include "job/JobRequest.h"

#include "prefs/Preferences.h"

#include "document/UIPrefs.h"
#include "job/CutPlan.h"

JobOptimisation JobOptimisation::fromPreferences(const Preferences* prefs)
{
    if (!prefs || !prefs->Optimize_OptimizeCuts)
        return {};
    return {true, prefs->Optimize_CutPriority};
}

QList<std::pair<quint32, bool>> JobOptimisation::planOptions(const UIPrefs* project) const
{
    if (!on)
        return {{CutPlan::OptimizeCuts, false}};
    // The project's choices are its own: set for it in the optimisation
    // dialog, they hold whatever the user's defaults say.
    const auto chosen = [project](bool UIPrefs::*choice) { return project && project->*choice; };
    return {
        {CutPlan::OptimizeCuts, true},
        {CutPlan::InnerToOuter, chosen(&UIPrefs::Optimize_InnerToOuter)},
        {0x004, cutPriority},
        {0x008, chosen(&UIPrefs::Optimize_ReduceTravel)},
        {0x020, chosen(&UIPrefs::Optimize_OptimalEntryPoint)},
        {0x010, chosen(&UIPrefs::Optimize_ReduceDirChanges)},
        {0x040, chosen(&UIPrefs::Optimize_AllowReverse)},
        {CutPlan::RemoveOverlaps, chosen(&UIPrefs::Optimize_RemoveOverlaps)},
    };
}
