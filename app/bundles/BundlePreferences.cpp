#include "bundles/BundlePreferences.h"

#include "shell/SupportData.h"

#include <QFileInfo>
#include <QJsonArray>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QJsonObject> withOwnSecrets(const QJsonObject& imported, const QJsonObject& own);

// A value of the bundle without its secrets; objects keep the user's. Empty
// when that is the value as it is: most of a bundle is kept unchanged, and a
// copy of each member into a new object would change nothing.
std::optional<QJsonValue> importedValue(const QJsonValue& value, const QJsonValue& own)
{
    if (value.isObject())
        return withOwnSecrets(value.toObject(), own.toObject());
    if (value.isArray()) {
        const QJsonArray elements = value.toArray();
        std::optional<QJsonArray> changed;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (std::optional<QJsonValue> element = importedValue(elements.at(i), QJsonValue())) {
                if (!changed)
                    changed = elements;
                changed->replace(i, *element);
            }
        }
        return changed;
    }
    return std::nullopt;
}

std::optional<QJsonObject> withOwnSecrets(const QJsonObject& imported, const QJsonObject& own)
{
    std::optional<QJsonObject> result;
    const auto changed = [&]() -> QJsonObject& {
        if (!result)
            result = imported;
        return *result;
    };
    for (auto it = imported.constBegin(); it != imported.constEnd(); ++it) {
        const QString key = it.key();
        if (isSecretMemberName(key))
            changed().remove(key);
        else if (std::optional<QJsonValue> value = importedValue(it.value(), own.value(key)))
            changed().insert(key, *value);
    }
    for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
        if (isSecretMemberName(it.key()))
            changed().insert(it.key(), it.value());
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
    // The bundle's members without its secrets laid over a copy of the
    // user's (one copy of the object, not an insert for every member the
    // bundle lacks); a change is a member of the user's that the bundle gives
    // otherwise. The user's own secrets stay as the copy holds them: a member
    // of that name is never taken from the bundle, so the user's members need
    // no search for secret names here.
    PreferencesOverlay overlay{own, false};
    const QString libraries = u"MaterialLibraries"_s;
    for (auto it = bundle.constBegin(); it != bundle.constEnd(); ++it) {
        const QString key = it.key();
        if (key == libraries || isSecretMemberName(key))
            continue; // the libraries are merged below
        const auto mine = own.constFind(key);
        const QJsonValue value =
            importedValue(it.value(), mine != own.constEnd() ? mine.value() : QJsonValue()).value_or(it.value());
        if (mine != own.constEnd() && mine.value() != value)
            overlay.changes = true;
        overlay.values.insert(key, value);
    }
    if (imported.contains(libraries) || own.contains(libraries)) {
        const QJsonArray merged = mergedLibraryList(imported.value(libraries), own.value(libraries));
        if (own.contains(libraries) && own.value(libraries) != merged)
            overlay.changes = true;
        overlay.values.insert(libraries, merged);
    }
    return overlay;
}
