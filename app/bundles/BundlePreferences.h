#pragma once

#include <QJsonObject>
#include <QStringList>

// The preferences a bundle carries. The export leaves out what belongs to
// this computer and every secret; the import takes the rest as an overlay of
// the user's own preferences.

// The keys of this computer that a bundle's preferences never carry (paths,
// recent files, windows, the device list and the machine last chosen from it):
// the export leaves them out and the import drops them.
const QStringList& localPreferenceKeys();
// The preferences (as Preferences::toJson writes them) as a bundle carries
// them: without the local keys and without secrets.
QJsonObject exportedPreferences(const QJsonObject& preferences);

struct PreferencesOverlay {
    // The preferences to apply: every key of the user's, with the bundle's
    // value where it carries one.
    QJsonObject values;
    // A key of the user's preferences gets another value.
    bool changes = false;
};

// The bundle's preferences laid over the user's own (both as
// Preferences::toJson writes them). Dropped from the bundle's: the local
// keys, "DefaultDevice" (a place in the device list the user keeps), and
// members whose names mark secrets at any depth, the user's own secrets
// staying where the bundle's objects take the place of the user's.
// "MaterialLibraries" keeps the user's list, followed by the bundle's paths
// that name files on this computer.
PreferencesOverlay overlayPreferences(const QJsonObject& imported, const QJsonObject& own);
