#include "profiles/PreferenceProfiles.h"

#include "shell/CommandLine.h"

#include "theme/SettingsFolder.h"

#include "base/CompactUuid.h"
#include "base/JsonFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int profileIdLength = 8;
// A fresh id practically never collides; the bound keeps a broken random
// source from looping for ever.
constexpr int maxIdDraws = 100;

const QString nameKey = QStringLiteral("name");
const QString iconKey = QStringLiteral("icon");
const QString coreIcon = QStringLiteral("profile_logo");

QString translated(const char* text)
{
    return QCoreApplication::translate("PreferenceProfiles", text);
}

QString profilesRoot()
{
    return profilesBaseFolder() + QStringLiteral("/profiles");
}

QVariantMap profileEntry(const QString& name, const QString& icon)
{
    return {{nameKey, name}, {iconKey, icon}};
}

// A new id that the list does not hold and no folder has.
QString freeProfileId(const QVariantMap& profiles, const std::function<QString()>& drawId)
{
    for (int i = 0; i < maxIdDraws; ++i) {
        const QString id = drawId();
        if (isValidProfileId(id) && !profiles.contains(id) && !QFileInfo::exists(profileFolder(id)))
            return id;
    }
    return QString();
}

// The folder's real path lies strictly inside the profiles folder.
bool liesInsideProfilesFolder(const QString& folder)
{
    const QString root = QFileInfo(profilesRoot()).canonicalFilePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && !real.isEmpty() && real.startsWith(root + QLatin1Char('/'));
}

} // namespace

QString profilesBaseFolder()
{
    return appConfigFolder();
}

QString profilesFilePath()
{
    return profilesBaseFolder() + QStringLiteral("/profiles.json");
}

QString profileFolder(const QString& id)
{
    if (id.isEmpty())
        return profilesBaseFolder();
    return isValidProfileId(id) ? profilesRoot() + QLatin1Char('/') + id : QString();
}

void launchProfile(const QString& id, bool keepArguments)
{
    const QString folder = profileFolder(id);
    if (!folder.isEmpty())
        startNewInstance(folder, keepArguments, QString());
}

bool isValidProfileId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return pattern.match(id).hasMatch();
}

bool loadProfiles(QVariantMap& profiles, QString& error)
{
    profiles.clear();
    error.clear();
    JsonFile file;
    if (!file.load(profilesFilePath())) {
        if (!file.opened)
            return true;
        error = file.errorText;
        return false;
    }
    bool ok = true;
    if (file.value.typeId() == QMetaType::QVariantMap) {
        profiles = file.value.toMap();
    } else {
        error = translated("Profile config is malformed");
        ok = false;
    }
    profiles.insert(coreProfileId, profileEntry(translated("Default"), coreIcon));
    if (!profiles.contains(showAtStartKey))
        profiles.insert(showAtStartKey, false);
    return ok;
}

bool saveProfiles(QVariantMap profiles, QString& error)
{
    error.clear();
    profiles.remove(coreProfileId);
    QDir().mkpath(profilesBaseFolder());
    JsonFile file(profiles);
    if (!file.save(profilesFilePath())) {
        error = file.errorText;
        return false;
    }
    return true;
}

bool detectPreferencesProfile(PreferenceProfile& profile)
{
    profile = PreferenceProfile();
    profile.name = translated("Default");
    QVariantMap profiles;
    QString error;
    if (!loadProfiles(profiles, error)) {
        qWarning() << "Error loading profiles:" << error;
        return false;
    }
    const QString folder = settingsFolder();
    if (folder == profileFolder(QString())) {
        qDebug("Using the core prefs dir");
        return true;
    }
    const QString id = QFileInfo(folder).fileName();
    if (id == coreProfileId || !isValidProfileId(id) || !profiles.contains(id)) {
        qDebug().noquote() << "Not using a managed prefs dir:" << folder;
        return false;
    }
    const QVariantMap entry = profiles.value(id).toMap();
    profile.id = id;
    profile.name = entry.value(nameKey).toString();
    profile.icon = entry.value(iconKey).toString();
    profile.isCore = false;
    return true;
}

QString newProfileId()
{
    return newCompactUuid(profileIdLength);
}

bool ensureProfileFolder(const QString& id)
{
    const QString folder = profileFolder(id);
    if (folder.isEmpty())
        return false;
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

bool duplicateProfile(const QString& sourceId, QVariantMap& profiles, QString& newId, QString& error,
                      const std::function<QString()>& drawId)
{
    newId.clear();
    const QString source = profileFolder(sourceId);
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        error = translated("Source profile directory does not exist!");
        return false;
    }
    const QString id = freeProfileId(profiles, drawId);
    if (id.isEmpty() || !ensureProfileFolder(id)) {
        error = translated("Unable to create new profile directory!");
        return false;
    }
    const QString prefs = source + QStringLiteral("/prefs.ini");
    if (QFileInfo::exists(prefs) && !QFile::copy(prefs, profileFolder(id) + QStringLiteral("/prefs.ini"))) {
        QDir().rmdir(profileFolder(id));
        error = translated("Error while copying the preferences!");
        return false;
    }
    const QVariantMap entry = profiles.value(sourceId).toMap();
    profiles.insert(id, profileEntry(entry.value(nameKey).toString(), entry.value(iconKey).toString()));
    newId = id;
    return true;
}

bool removeProfile(const QString& id, QVariantMap& profiles, QString& error)
{
    if (!isValidProfileId(id) || id == coreProfileId) {
        error = translated("This profile cannot be removed.");
        return false;
    }
    const QString folder = profileFolder(id);
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        profiles.remove(id);
        return true;
    }
    // A link in place of the folder would lead the removal elsewhere.
    if (info.isSymLink() || !info.isDir() || !liesInsideProfilesFolder(folder)) {
        error = translated("Error while removing profile directory!");
        return false;
    }
    if (!QDir(folder).removeRecursively()) {
        error = translated("Error while removing profile directory!");
        return false;
    }
    profiles.remove(id);
    return true;
}
