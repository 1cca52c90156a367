#include "job/AlignmentJob.h"

#include "job/JobRoad.h"
#include "prefs/Preferences.h"

#include "job/JobSettings.h"
#include "context/AppContext.h"

#include <QCheckBox>
#include <QScopeGuard>

#include <array>

namespace {

// The preferences the targets are burned with, each with its value then.
struct FixedPreference {
    bool Preferences::*field;
    bool value;
};

constexpr std::array<FixedPreference, 5> fixedPreferences{{
    {&Preferences::Optimize_OptimizeCuts, true},
    {&Preferences::Optimize_AllowReverse, true},
    {&Preferences::Optimize_ReduceTravel, true},
    {&Preferences::ShowLaserPosition, false},
    {&Preferences::SimpleMode, false},
}};

} // namespace

bool runAlignmentJob(JobRoad& road, const AlignmentJobRequest& request, JobType type)
{
    Preferences* prefs = road.appContext().preferences();
    QCheckBox* cutSelected = road.cutSelectedBox();
    std::array<bool, fixedPreferences.size()> saved{};
    for (size_t k = 0; prefs && k < fixedPreferences.size(); ++k) {
        saved[k] = prefs->*fixedPreferences[k].field;
        prefs->*fixedPreferences[k].field = fixedPreferences[k].value;
    }
    const bool wasCutSelected = cutSelected && cutSelected->isChecked();
    if (cutSelected)
        cutSelected->setChecked(false);
    const auto restore = qScopeGuard([&] {
        for (size_t k = 0; prefs && k < fixedPreferences.size(); ++k)
            prefs->*fixedPreferences[k].field = saved[k];
        if (cutSelected)
            cutSelected->setChecked(wasCutSelected);
    });
    JobRequest job = road.request(type);
    job.startMode = JobSettings::AbsoluteCoords;
    job.askOver = request.askOver;
    return road.processJob(request.shapes, request.bounds, job);
}
