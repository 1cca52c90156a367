#include "testpatterns/TestPatternJob.h"

#include "job/JobRoad.h"
#include "prefs/Preferences.h"

#include <QCheckBox>
#include <QScopeGuard>

#include <array>

namespace {

// The preferences a test pattern runs without.
constexpr std::array<bool Preferences::*, 3> switchedOff{
    &Preferences::SimpleMode,
    &Preferences::ShowLaserPosition,
    &Preferences::Optimize_OptimizeCuts,
};

} // namespace

bool runTestJob(JobRoad& road, const QList<Shape*>& shapes, const Rect2& bounds, int type, CutSelectedBox box)
{
    Preferences* prefs = globalPreferences();
    QCheckBox* cutSelected = box == CutSelectedBox::Cleared ? road.cutSelectedBox() : nullptr;
    std::array<bool, switchedOff.size()> saved{};
    for (size_t k = 0; prefs && k < switchedOff.size(); ++k) {
        saved[k] = prefs->*switchedOff[k];
        prefs->*switchedOff[k] = false;
    }
    const bool wasCutSelected = cutSelected && cutSelected->isChecked();
    if (cutSelected)
        cutSelected->setChecked(false);
    const auto restore = qScopeGuard([&] {
        for (size_t k = 0; prefs && k < switchedOff.size(); ++k)
            prefs->*switchedOff[k] = saved[k];
        if (cutSelected)
            cutSelected->setChecked(wasCutSelected);
    });
    return road.processJobWithStartMode(shapes, bounds, type, nullptr, QString(), nullptr);
}
