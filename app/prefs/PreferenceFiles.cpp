#include "prefs/PreferenceFiles.h"

#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/Preferences.h"
#include "prefs/PreferencesDocument.h"
#include "prefs/PrefsBackupHandler.h"
#include "prefs/SharedPreferenceLists.h"
#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"
#include "base/FileContents.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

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

// Another running copy of the program may write "prefs.ini" too: one writer
// at a time. A save takes milliseconds, and a lock whose holder died is
// taken over; a lock still not had after the wait leaves the write unlocked
// (as it was before there was a lock) rather than the preferences unsaved.
class PreferencesWriteLock
{
public:
    explicit PreferencesWriteLock(const QString& path) : lock(path + QStringLiteral(".lock"))
    {
        constexpr int waitMs = 5000;
        if (!lock.tryLock(waitMs))
            qWarning().noquote() << "Writing the preferences without their lock:" << path << "error" << lock.error();
    }

private:
    QLockFile lock;
};

// Saves the record, merged with what another copy wrote to the shared lists
// since this record last read or wrote them; a single copy writes its own
// document as it stands.
bool saveMergingSharedLists(Preferences& record, const QString& path)
{
    const QByteArray text = preferencesDocumentText(record);
    const QJsonObject mine = QJsonDocument::fromJson(text).object();
    const std::optional<std::pair<QByteArray, QJsonObject>> current = readPreferencesDocument(path);
    const bool othersWrote = current && sharedPreferenceLists(current->second) != record.sharedListsSeen;
    const bool saved = othersWrote
        ? writePreferencesText(path, QJsonDocument(mergeSharedPreferenceLists(record.sharedListsSeen, mine,
                                                                              current->second))
                                         .toJson(QJsonDocument::Indented))
        : writePreferencesText(path, text);
    // The record's own lists, not the merged ones: what the other copy added
    // stays its addition at the next save.
    if (saved)
        record.sharedListsSeen = sharedPreferenceLists(mine);
    return saved;
}

} // namespace

QString preferencesFilePath()
{
    return settingsFolder() + QStringLiteral("/prefs.ini");
}

bool loadPreferenceFiles(Preferences& record, const QString& programFolder)
{
    Preferences scratch;
    QJsonObject document;
    if (scratch.load(preferencesFilePath(), &document) != Preferences::Loaded)
        return false;
    record = scratch;
    record.sharedListsSeen = sharedPreferenceLists(document);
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

bool savePreferencesWithBackup(Preferences& record, const QDateTime& now)
{
    const QString path = preferencesFilePath();
    const PreferencesWriteLock lock(path);
    if (QFileInfo::exists(path)) {
        const PrefsBackupHandler handler;
        handler.pruneForNewBackup();
        const QString backup = handler.backupPathFor(now);
        // Two saves within one second: the first one's backup stands.
        if (!QFileInfo::exists(backup) && !copyPreferencesFile(path, backup))
            qWarning().noquote() << "No backup of the preferences was taken:" << backup;
    }
    return saveMergingSharedLists(record, path);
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
    // Every file's lenses and alignments are judged, a backup's too: an older
    // version kept fits that describe no lens. A file with nothing to drop goes in as it stands.
    const QStringList lines = firmware == FirmwarePaths::Drop ? dropImportedFirmwarePaths(object) : QStringList();
    const QStringList lenses = dropRefusedCameraRecords(object);
    if (!lines.isEmpty() || !lenses.isEmpty())
        bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (dropped)
        *dropped << lines;
    if (refusedLenses)
        *refusedLenses << lenses;
    const PreferencesWriteLock lock(preferencesFilePath());
    return replaceFileContents(preferencesFilePath(), bytes, ownerOnly);
}

bool exportPreferencesFile(const QString& path)
{
    return !path.isEmpty() && copyPreferencesFile(preferencesFilePath(), path);
}
