#include "prefs/PreferenceFiles.h"

#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsBackupHandler.h"
#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"
#include "base/FileContents.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A preferences document is a few hundred kilobytes; far larger is none.
constexpr qint64 maxPreferencesBytes = 64 * 1024 * 1024;
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool copyPreferencesFile(const QString& source, const QString& target)
{
    const std::optional<QByteArray> bytes = readFileContents(source, maxPreferencesBytes);
    if (!bytes) {
        qWarning().noquote() << "Cannot read" << source;
        return false;
    }
    return replaceFileContents(target, *bytes, ownerOnly);
}

// The file's bytes and its document when it is a preferences document (a JSON object).
std::optional<std::pair<QByteArray, QJsonObject>> readPreferencesDocument(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileContents(path, maxPreferencesBytes);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return std::pair{*bytes, document.object()};
}

// Loads an overlay into the scratch record and hands it on when it loaded.
void applyOverlay(Preferences& scratch, Preferences& global, const QString& path)
{
    if (QFileInfo::exists(path) && scratch.load(path) == Preferences::Loaded)
        global = scratch;
}

// A "prefs.ini" that did not load stays beside the others for the user to
// look at, under a name that no load or save touches.
void setAsideFailedFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString target = path + QStringLiteral(".bad-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".bad-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(path, target))
        qWarning().noquote() << "The preferences file that failed to load was kept as" << target;
    else
        qWarning().noquote() << "Unable to move aside the preferences file that failed to load:" << path;
}

} // namespace

QString preferencesFilePath()
{
    return settingsFolder() + QStringLiteral("/prefs.ini");
}

bool loadPreferenceFiles(Preferences& record, const QString& programFolder)
{
    Preferences scratch;
    if (scratch.load(preferencesFilePath()) != Preferences::Loaded)
        return false;
    record = scratch;
    applyOverlay(scratch, record, settingsFolder() + QStringLiteral("/defaultprefs.ini"));
    applyOverlay(scratch, record, programFolder + QStringLiteral("/defaultprefs.ini"));
    // The main window selects a device again afterwards.
    appStartupRecord().device = nullptr;
    return true;
}

bool loadPreferencesWithBackup(Preferences& record, const QString& programFolder)
{
    if (loadPreferenceFiles(record, programFolder))
        return true;
    const QString path = preferencesFilePath();
    setAsideFailedFile(path);
    const QFileInfoList backups = PrefsBackupHandler().backups();
    if (backups.isEmpty())
        return false;
    qWarning("Failed to load prefs.ini");
    for (qsizetype i = backups.size() - 1; i >= 0; --i) {
        const QString backup = backups.at(i).absoluteFilePath();
        qWarning().noquote() << (i == backups.size() - 1 ? "Attempting to load most recent backup: "
                                                         : "Attempting to load older backup: ") +
                backup;
        if (copyPreferencesFile(backup, path) && loadPreferenceFiles(record, programFolder))
            return true;
    }
    // Only copies of backups were tried here; the backups themselves stay.
    QFile::remove(path);
    return false;
}

bool savePreferencesWithBackup(const Preferences& record, const QDateTime& now)
{
    const QString path = preferencesFilePath();
    if (QFileInfo::exists(path)) {
        const PrefsBackupHandler handler;
        handler.pruneForNewBackup();
        const QString backup = handler.backupPathFor(now);
        // Two saves within one second: the first one's backup stands.
        if (!QFileInfo::exists(backup) && !copyPreferencesFile(path, backup))
            qWarning().noquote() << "No backup of the preferences was taken:" << backup;
    }
    return record.save(path);
}

bool restorePreferencesBackup(const QString& path, FirmwarePaths firmware, QStringList* dropped,
                              QStringList* refusedLenses)
{
    if (path.isEmpty())
        return false;
    std::optional<std::pair<QByteArray, QJsonObject>> document = readPreferencesDocument(path);
    if (!document) {
        qWarning().noquote() << "Not a preferences file:" << path;
        return false;
    }
    auto& [bytes, object] = *document;
    // Every file's lenses are judged, a backup's too: an older version kept
    // fits that describe no lens. A file with nothing to drop goes in as it stands.
    const QStringList lines = firmware == FirmwarePaths::Drop ? dropImportedFirmwarePaths(object) : QStringList();
    const QStringList lenses = dropImplausibleCalibrations(object);
    if (!lines.isEmpty() || !lenses.isEmpty())
        bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (dropped)
        *dropped << lines;
    if (refusedLenses)
        *refusedLenses << lenses;
    return replaceFileContents(preferencesFilePath(), bytes, ownerOnly);
}

bool exportPreferencesFile(const QString& path)
{
    return !path.isEmpty() && copyPreferencesFile(preferencesFilePath(), path);
}
