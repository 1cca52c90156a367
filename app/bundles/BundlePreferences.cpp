#include "bundles/BundlePreferences.h"

#include "shell/SupportData.h"

#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject withOwnSecrets(const QJsonObject& imported, const QJsonObject& own);

// A value of the bundle without its secrets; objects keep the user's.
QJsonValue importedValue(const QJsonValue& value, const QJsonValue& own)
{
    if (value.isObject())
        return withOwnSecrets(value.toObject(), own.toObject());
    if (value.isArray()) {
        QJsonArray elements;
        for (const QJsonValue& element : value.toArray())
            elements.append(importedValue(element, QJsonValue()));
        return elements;
    }
    return value;
}

QJsonObject withOwnSecrets(const QJsonObject& imported, const QJsonObject& own)
{
    QJsonObject result;
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        if (!isSecretMemberName(it.key()))
            result.insert(it.key(), importedValue(it.value(), own.value(it.key())));
    }
    for (auto it = own.begin(); it != own.end(); ++it) {
        if (isSecretMemberName(it.key()))
            result.insert(it.key(), it.value());
    }
    return result;
}

// The other computer's paths would take the user's libraries off the dock.
QJsonArray mergedLibraryList(const QJsonValue& imported, const QJsonValue& own)
{
    QJsonArray libraries = own.toArray();
    for (const QJsonValue& path : imported.toArray()) {
        if (path.isString() && !libraries.contains(path) && QFileInfo(path.toString()).isFile())
            libraries.append(path);
    }
    return libraries;
}

} // namespace

const QStringList& localPreferenceKeys()
{
    static const QStringList keys{
        u"ArtLibraries"_s,      u"DeviceList"_s,          u"LastArtLibraryPath"_s, u"LastCSVPath"_s,
        u"LastDevice"_s,        u"LastExportPath"_s,      u"LastImportPath"_s,     u"LastLibraryPath"_s,
        u"LastMachineSettingsPath"_s, u"LastProjectPath"_s, u"LastUpdateCheck"_s,  u"RecentFiles"_s,
        u"RecentTemplates"_s,   u"WindowPosX"_s,          u"WindowPosY"_s,         u"WindowSizeX"_s,
        u"WindowSizeY"_s,       u"WindowState"_s};
    return keys;
}

QJsonObject exportedPreferences(const QJsonObject& preferences)
{
    QJsonObject settings = withoutSecrets(preferences);
    for (const QString& key : localPreferenceKeys())
        settings.remove(key);
    return settings;
}

PreferencesOverlay overlayPreferences(const QJsonObject& imported, const QJsonObject& own)
{
    QJsonObject bundle = imported;
    for (const QString& key : localPreferenceKeys())
        bundle.remove(key);
    // A place in the other computer's device list, which the user's keeps.
    bundle.remove(u"DefaultDevice"_s);
    // The bundle's members laid over a copy of the user's (one copy of the
    // object, not an insert for every member the bundle lacks); a change is
    // a member of the user's that the bundle gives otherwise.
    PreferencesOverlay overlay{own, false};
    const QString libraries = u"MaterialLibraries"_s;
    const QJsonObject given = withOwnSecrets(bundle, own);
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (it.key() == libraries)
            continue; // merged below
        const auto mine = own.constFind(it.key());
        if (mine != own.constEnd() && mine.value() != it.value())
            overlay.changes = true;
        overlay.values.insert(it.key(), it.value());
    }
    if (imported.contains(libraries) || own.contains(libraries)) {
        const QJsonArray merged = mergedLibraryList(imported.value(libraries), own.value(libraries));
        if (own.contains(libraries) && own.value(libraries) != merged)
            overlay.changes = true;
        overlay.values.insert(libraries, merged);
    }
    return overlay;
}
