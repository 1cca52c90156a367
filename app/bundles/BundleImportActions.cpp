#include "bundles/BundleImportActions.h"

#include "bundles/BundleDestinations.h"
#include "bundles/BundleDeviceImport.h"
#include "context/AppContext.h"
#include "hotkeys/HotkeySet.h"
#include "hotkeys/TakenMachineKeys.h"
#include "io/ZipAction.h"
#include "io/ZipReader.h"
#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/Preferences.h"

#include "base/FileContents.h"
#include "device/UserDevice.h"
#include "document/BundleManifest.h"
#include "device/LensRecordCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

QString materialTestPresetsPath()
{
    return settingsFolder() + u"/presets/material_test_presets.qvmt"_s;
}

QString hotkeysPath()
{
    return settingsFolder() + u"/hotkeys.json"_s;
}

// An entry the item names that is there but is a link, a folder or a device.
bool namesIrregularEntry(const ZipReader& reader, const ZipAction& item)
{
    const QString entry = item.values.value(u"filename"_s).toString();
    return !entry.isEmpty() && reader.entryIndex(entry) >= 0 && !reader.isRegularFile(entry);
}

// Keeps the file about to be replaced beside it as ".old"; true when there
// is none to keep.
bool keepOldCopy(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return true;
    const std::optional<QByteArray> bytes = readFileContents(path, bundle::fileEntryLimit);
    return bytes && replaceFileSafely(path + u".old"_s, *bytes);
}

} // namespace

bool claimItemEntry(const ZipReader& reader, ZipActionModel& model, ZipAction& item, const QString& entry)
{
    const int index = reader.entryIndex(entry);
    if (index < 0 || model.claimEntry(index))
        return true;
    item.values.insert(u"desc"_s, QCoreApplication::translate("BundleImport", "Another item of this bundle names its "
                                                                              "entry \"%1\": it is not read again.")
                                      .arg(entry));
    return false;
}

QString evaluateBundleItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item,
                           const QJsonObject& vendorInfo, const Preferences* prefs)
{
    const QString entry = item.values.value(u"filename"_s).toString();
    if (namesIrregularEntry(reader, item) || !claimItemEntry(reader, model, item, entry))
        return u"error"_s;
    const QString action = item.values.value(u"action"_s).toString();
    if (action == u"import-settings")
        return evaluateSettingsItem(reader, item, prefs);
    if (action == u"import-hotkeys")
        return evaluateHotkeysItem(reader, item);
    if (action == u"import-imagepresets")
        return evaluatePresetsItem(reader, item, entry, userImagePresetsPath());
    if (action == u"import-materialtestpresets")
        return evaluatePresetsItem(reader, item, entry, materialTestPresetsPath());
    if (action == u"import-device")
        return evaluateDeviceItem(reader, item, vendorInfo, prefs, &model);
    if (action == u"import-artlib")
        return evaluateArtLibraryItem(reader, model, item);
    if (action == u"import-cutlib")
        return evaluateCutLibraryItem(reader, model, item, prefs);
    return u"error"_s;
}

void setItemDestination(ZipAction& item, const QString& path)
{
    item.values.insert(u"path"_s, path);
    item.values.insert(u"desc"_s, path);
}

QString evaluateSettingsItem(const ZipReader& reader, ZipAction& item, const Preferences* prefs)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        reader.readEntry(item.values.value(u"filename"_s).toString(), bundle::smallEntryLimit));
    if (!document.isObject())
        return u"error"_s;
    const PreferencesOverlay overlay = overlayPreferences(document.object(), prefs ? prefs->toJson() : QJsonObject());
    item.values.insert(u"import-json"_s, overlay.values);
    return overlay.changes ? u"merge"_s : u"done"_s;
}

ItemImportResult importSettingsItem(const ZipReader& reader, ZipAction& item, AppContext& context)
{
    // Against the preferences as they are now: what earlier items of the run
    // added (devices, libraries) stays unless the bundle carries it.
    const QString status = evaluateSettingsItem(reader, item, context.preferences());
    if (status == u"error")
        return ItemImportResult::Failed;
    Preferences* prefs = context.preferences();
    if (status != u"merge" || !prefs)
        return ItemImportResult::Unchanged;
    // The window's dated backup first: without it nothing is replaced.
    if (!context.savePreferences())
        return ItemImportResult::Failed;
    Preferences imported;
    imported.fromJson(item.values.value(u"import-json"_s).toJsonObject());
    QStringList dropped = prefs->importedFirmwareDropped;
    QStringList refused = prefs->importedCalibrationsRefused;
    for (UserDevice* device : imported.DeviceList) {
        if (device) {
            dropped << dropImportedFirmwarePaths(*device);
            refused << dropRefusedCameraRecords(*device);
        }
    }
    // Replacing the device records also leaves no device selected.
    *prefs = imported;
    prefs->importedFirmwareDropped = dropped;
    prefs->importedCalibrationsRefused = refused;
    emit prefs->changed(QString());
    return ItemImportResult::Imported;
}

QString evaluateHotkeysItem(const ZipReader& reader, ZipAction& item)
{
    const QString destination = hotkeysPath();
    setItemDestination(item, destination);
    const bool same = QFileInfo(destination).isFile() &&
                      reader.isSameAsFile(item.values.value(u"filename"_s).toString(), destination);
    return same ? u"done"_s : u"merge"_s;
}

ItemImportResult importHotkeysItem(const ZipReader& reader, const ZipAction& item, AppContext& context)
{
    if (item.values.value(u"status"_s).toString() != u"merge")
        return ItemImportResult::Unchanged;
    const QString destination = item.values.value(u"path"_s).toString();
    if (destination.isEmpty() || !keepOldCopy(destination) ||
        !reader.extractToFile(item.values.value(u"filename"_s).toString(), destination, bundle::fileEntryLimit))
        return ItemImportResult::Failed;
    if (HotkeySet* hotkeys = context.hotkeys())
        showTakenMachineKeys(hotkeys->importFile(destination, true).takenKeys, context.dialogParent());
    return ItemImportResult::Imported;
}
