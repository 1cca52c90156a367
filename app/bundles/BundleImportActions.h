#pragma once

#include "bundles/BundlePreferences.h"
#include "bundles/ItemImportResult.h"
#include "theme/SettingsFolder.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class AppContext;
class Preferences;
class ZipAction;
class ZipActionModel;
class ZipReader;

// The application items and libraries of a bundle: evaluated when the
// import dialog opens the bundle (where each would go, its status "done",
// "merge", "clone" or "error", and what it would write), imported when the
// user presses Import. Devices are in BundleDeviceImport.

// The item's status by its "action"; "error" for an unknown action, for an
// item whose entry is not a regular file of the archive, and for one whose
// entry an item before it named (claimItemEntry).
// What is there already is the preferences' (none: nothing).
QString evaluateBundleItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item,
                           const QJsonObject& vendorInfo, const Preferences* prefs);
// Claims the entry named for the item (model.claimEntry): false, with the reason as the
// item's "desc", when another item claimed it; true for an entry the archive lacks.
bool claimItemEntry(const ZipReader& reader, ZipActionModel& model, ZipAction& item, const QString& entry);
QString evaluateSettingsItem(const ZipReader& reader, ZipAction& item, const Preferences* prefs);
QString evaluateHotkeysItem(const ZipReader& reader, ZipAction& item);
QString evaluatePresetsItem(const ZipReader& reader, ZipAction& item, const QString& entryName,
                            const QString& destination);
QString evaluateArtLibraryItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item);
QString evaluateCutLibraryItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item,
                               const Preferences* prefs);
// A library's destination in folder under its "source" (or "filename"),
// which must be a plain file name: "done" when an identical file is there,
// else "merge" with a free name; "error" for a name that is not plain.
QString evaluateLibraryFile(const ZipReader& reader, ZipActionModel& model, ZipAction& item, const QString& folder);

// Where the item goes: "path", and "desc" (its tool tip) with the same text.
void setItemDestination(ZipAction& item, const QString& path);

// name when presets lacks it, else "name (n)" for the smallest free n from 1
// to limit; empty when all are taken.
QString freePresetName(const QJsonObject& presets, const QString& name, int limit);
// The user's image presets file, userImagePresetsPath, is in
// theme/SettingsFolder.h (the image adjustment dialog reads it too); the
// keys a bundle's preferences never carry, localPreferenceKeys, in
// bundles/BundlePreferences.h.

// The imports of the checked items. The settings item replaces the global
// preferences after the window saved them with their dated backup
// (AppContext::savePreferences), then announces the record read anew
// (Preferences::changed with no key).
ItemImportResult importSettingsItem(const ZipReader& reader, ZipAction& item, AppContext& context);
// Keeps the replaced "hotkeys.json" beside it as "hotkeys.json.old".
ItemImportResult importHotkeysItem(const ZipReader& reader, const ZipAction& item, AppContext& context);
ItemImportResult importPresetsItem(const ZipReader& reader, const ZipAction& item);
ItemImportResult importArtLibraryItem(const ZipReader& reader, const ZipAction& item, AppContext& context);
ItemImportResult importCutLibraryItem(const ZipReader& reader, const ZipAction& item, AppContext& context);
