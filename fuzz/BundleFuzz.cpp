#include "FuzzTarget.h"

#include "bundles/BundleDestinations.h"
#include "bundles/BundleDeviceImport.h"
#include "bundles/BundlePreferences.h"
#include "prefs/Preferences.h"
#include "prefs/PreferencesDocument.h"

#include "device/UserDevice.h"
#include "document/BundleManifest.h"

#include <QJsonArray>
#include <QJsonDocument>

// What a settings bundle's import reads from the archive (the archive itself
// is the zip library's): the manifest "CorvaneSoftware.json" with its version
// rule and each entry's keys and file names, and the entries the import
// parses, each from the same bytes: the settings laid over the user's and
// taken as the new preferences, and a device entry added to the device list.
// Needs the program library (it links CorvaneApp; the app tests feed its seeds
// and kept inputs).
namespace {

void readManifest(const QByteArray& input)
{
    const std::optional<BundleManifest> manifest = BundleManifest::fromJson(input);
    if (!manifest)
        return;
    bundleVersionVerdict(manifest->version, QStringLiteral("2.1.02"));
    for (const QJsonObject& entry : manifest->entries) {
        const QVariantMap values = readBundleEntry(entry);
        isPlainFileName(values.value(QStringLiteral("filename")).toString());
        isPlainFileName(values.value(QStringLiteral("source")).toString());
    }
}

// The user's own settings the bundle's are laid over: those of a freshly
// started program, the same for every input, so written once per process.
const QJsonObject& ownPreferences()
{
    static const QJsonObject own = [] {
        Preferences fresh;
        setGlobalPreferences(&fresh);
        QJsonObject json = fresh.toJson();
        setGlobalPreferences(nullptr);
        return json;
    }();
    return own;
}

void feed(const QByteArray& input)
{
    readManifest(input);
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonObject& own = ownPreferences();
    Preferences global;
    setGlobalPreferences(&global);
    if (document.isObject()) {
        const PreferencesOverlay overlay = overlayPreferences(document.object(), own);
        Preferences imported;
        imported.fromJson(overlay.values);
        preferencesDocumentText(imported);
    }
    const QJsonValue device = deviceFromBundleEntry(document);
    if (device.isObject())
        global.importDeviceList(wrapDeviceList(device.toObject()));
    setGlobalPreferences(nullptr);
}

QList<QByteArray> seeds()
{
    BundleManifest manifest;
    manifest.programVersion = QStringLiteral("2.1.02");
    manifest.guid = makeBundleGuid();
    manifest.entries = {
        QJsonObject{{"action", "import-settings"}, {"name", "Settings"}, {"filename", "prefs.json"},
                    {"group", "Settings"}, {"size", 1200}},
        QJsonObject{{"action", "import-hotkeys"}, {"name", "Hotkeys"}, {"filename", "hotkeys.json"}},
        QJsonObject{{"action", "import-device"}, {"name", "Laser"}, {"filename", "Laser.qvdev"},
                    {"link-name", "Woods"}, {"link-filename", "Woods.clb"}},
        QJsonObject{{"action", "import-cutlib"}, {"name", "Woods"}, {"filename", "Woods.clb"}, {"source", "Woods.clb"}},
    };
    Preferences prefs;
    auto* laser = new UserDevice;
    laser->Name = QStringLiteral("GRBL");
    laser->DisplayName = QStringLiteral("Laser");
    prefs.DeviceList.append(laser);
    const QJsonObject settings = exportedPreferences(prefs.toJson());
    const QJsonArray devices = prefs.toJson().value(QStringLiteral("DeviceList")).toArray();
    const QJsonObject device = wrapDeviceList(devices.isEmpty() ? QJsonObject() : devices.first().toObject());
    return {manifest.toJson(), QJsonDocument(settings).toJson(), QJsonDocument(device).toJson()};
}

} // namespace

CORVANE_FUZZ_TARGET(Bundle, feed, seeds)
