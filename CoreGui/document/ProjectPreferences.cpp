#include "document/ProjectPreferences.h"
#include "base/SeamRegistry.h"

#include <QHash>

namespace {

const QHash<QString, QVariant>& defaults()
{
    static const QHash<QString, QVariant> table{
        {QStringLiteral("Optimize_ByLayer"), 0},
        {QStringLiteral("Optimize_ByGroup"), -1},
        {QStringLiteral("Optimize_ByPriority"), 1},
        {QStringLiteral("Optimize_WhichDirection"), 0},
        {QStringLiteral("Optimize_OptimizeCuts"), true},
        {QStringLiteral("Optimize_InnerToOuter"), true},
        {QStringLiteral("Optimize_CutPriority"), true},
        {QStringLiteral("Optimize_ByDirection"), false},
        {QStringLiteral("Optimize_ReduceTravel"), true},
        {QStringLiteral("Optimize_HideBacklash"), false},
        {QStringLiteral("Optimize_ReduceDirChanges"), false},
        {QStringLiteral("Optimize_OptimalEntryPoint"), false},
        {QStringLiteral("Optimize_ChooseCorners"), false},
        {QStringLiteral("Optimize_AllowReverse"), true},
        {QStringLiteral("Optimize_RemoveOverlaps"), false},
        {QStringLiteral("Optimize_CutSelected"), false},
        {QStringLiteral("Optimize_UseSelectedOrigin"), false},
        {QStringLiteral("Optimize_OverlapDist"), 0.025f},
        {QStringLiteral("SaveSelectionPrefsToProject"), false},
        {QStringLiteral("SaveJobOriginPrefsToProject"), false},
        {QStringLiteral("CutOrigin"), 2},
        {QStringLiteral("AlignH"), 2},
        {QStringLiteral("AlignV"), 0},
        {QStringLiteral("UseImageCache"), true},
        {QStringLiteral("DefaultFontName"), QStringLiteral("Arial")},
        {QStringLiteral("AdjustImgPosX"), -1.0f},
        {QStringLiteral("AdjustImgPosY"), -1.0f},
        {QStringLiteral("AdjustImgSizeX"), -1.0f},
        {QStringLiteral("AdjustImgSizeY"), -1.0f},
        {QStringLiteral("DockMoveAsGroup"), true},
        {QStringLiteral("DockLockInner"), true},
        {QStringLiteral("DockPadding"), 0.0f},
        {QStringLiteral("DockQuickNestLockRotation"), true},
        {QStringLiteral("DockEdgeBuffer"), 0.0f},
    };
    return table;
}

ProjectPreferences* installed = nullptr;

} // namespace

const SeamRegistration projectPreferencesSeam("setProjectPreferences", [] { return installed != nullptr; });

QVariant MemoryProjectPreferences::builtInDefault(const QString& key)
{
    return defaults().value(key);
}

QVariant MemoryProjectPreferences::value(const QString& key) const
{
    const auto it = values.constFind(key);
    return it != values.cend() ? *it : builtInDefault(key);
}

void MemoryProjectPreferences::setValue(const QString& key, const QVariant& value)
{
    values.insert(key, value);
}

ProjectPreferences& projectPreferences()
{
    return installed ? *installed : builtInProjectPreferences();
}

void setProjectPreferences(ProjectPreferences* preferences)
{
    installed = preferences;
    if (!preferences)
        builtInProjectPreferences().clear();
}
