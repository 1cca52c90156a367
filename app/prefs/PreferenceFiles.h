#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Preferences;

// The files around a preferences record (the program's) in the settings folder: "prefs.ini" with its dated backups, and the overlays
// "defaultprefs.ini" in the settings folder and in the program's folder,
// whose keys win over those of "prefs.ini" at every load. Every file is
// replaced by write-and-rename with owner-only access (the files hold camera
// logins). GUI thread only.

// settingsFolder() + "/prefs.ini".
QString preferencesFilePath();

// Loads "prefs.ini" (or its ".old" copy) into the record, then the two
// overlays; no device is selected afterwards. True when "prefs.ini" loaded.
// The record keeps the shared lists it read (sharedListsSeen).
bool loadPreferenceFiles(Preferences& record, const QString& programFolder = QCoreApplication::applicationDirPath());

// loadPreferenceFiles; when that fails, a "prefs.ini" that is there is kept as
// "prefs.ini.bad-<time>", and the backups are put in its place and loaded,
// newest first, until one loads. False when none does (no "prefs.ini" then).
bool loadPreferencesWithBackup(Preferences& record,
                               const QString& programFolder = QCoreApplication::applicationDirPath());

// Under the lock "prefs.ini.lock" that another running copy of the program
// takes too: takes a dated backup of the existing "prefs.ini" (after pruning
// the oldest, so at most 250 remain; none when a backup of that second
// exists), then saves the record, its recent lists and device profiles
// merged with what another copy wrote there since this record last read or
// wrote the file (SharedPreferenceLists.h). The result of the save.
bool savePreferencesWithBackup(Preferences& record, const QDateTime& now = QDateTime::currentDateTime());

// What a restore does with the firmware path keys of the file's devices
// (ImportedFirmwarePaths.h): a file from elsewhere (File > Import Preferences)
// loses them, a backup of the program's own keeps them.
enum class FirmwarePaths { Drop, Keep };

// Puts a copy of the file at path in place of "prefs.ini" (nothing is loaded;
// the caller reloads). A path that is empty or no preferences document (a
// JSON object) changes nothing and gives false. The copy leaves out the lens
// calibrations that describe a lens that cannot be and the alignments this
// version does not understand, their lines
// ("<device>: <camera>: <record>: <why>") added to refusedLenses, and
// with Drop the devices' firmware path keys, their lines ("<device>: <path>")
// added to dropped; a file without any is copied as it stands.
bool restorePreferencesBackup(const QString& path, FirmwarePaths firmware, QStringList* dropped = nullptr,
                              QStringList* refusedLenses = nullptr);

// Writes a copy of "prefs.ini" to path; false when there is none or the
// write fails (an existing file at path then stays as it was).
bool exportPreferencesFile(const QString& path);
