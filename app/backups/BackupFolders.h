#pragma once

#include <QString>

// The backup folders inside the settings folder:
//   backup/                    the root; files lying directly in it are of an older layout
//   backup/prefs/              dated copies of "prefs.ini" (PrefsBackupHandler)
//   backup/machine_settings/   controller settings, one folder per device
//   backup/legacy/             the files moveLegacyBackups took out of the root
// Every function gives an absolute path without trailing separator and
// creates the folder (with missing parents) when it does not exist; a folder
// that cannot be created is not reported (its users then find nothing).

QString backupRootFolder();
// The root's subfolder of that name (one path component).
QString backupFolder(const QString& name);
QString prefsBackupFolder();
QString machineSettingsBackupRoot();
// The controller-settings backups of one device: "machine_settings/<GUID>".
// Empty when the GUID is no safe folder name (letters, digits, "{", "}" and
// "-" only) or when what stands at that place is no folder directly inside
// the root (a file, or a link leading elsewhere).
QString machineSettingsBackupFolder(const QString& deviceGuid);
bool isSafeDeviceGuid(const QString& deviceGuid);

// Moves every plain file lying directly in the backup root into "legacy"
// under its own name ("Unable to move: " and the path when that fails), then
// makes sure "prefs" and "machine_settings" exist. Run while the main window
// is built.
void moveLegacyBackups();
