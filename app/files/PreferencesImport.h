#pragma once

#include "prefs/PreferenceFiles.h"

#include <QString>

class Preferences;
class ProjectDocument;
class QWidget;

// The Import Preferences command: an exported preferences file ("qvprefs")
// takes the place of "prefs.ini", a settings or vendor bundle ("qvzip",
// "qvvendor") is for the bundle import. Only into an untouched program: with
// an open project nothing is imported. GUI thread only.

// Asks for the file; empty when nothing is to be imported (a project is
// open, the user cancelled, or declined replacing the preferences when
// confirmPlain asks).
QString choosePreferencesImportFile(QWidget* parent, const ProjectDocument* document, bool confirmPlain);

enum class PreferencesImportResult {
    Nothing,     // nothing imported (no path, refused, or the file could not be put in place)
    Bundle,      // a settings or vendor bundle, for the caller's bundle import
    Preferences, // "prefs.ini" replaced: the caller reloads and re-applies it
};

// A bundle is handed back as Bundle; a preferences file is put in place of
// "prefs.ini" after the record (when given) was saved with a backup of the
// current file. An empty path imports
// nothing; a file that is no preferences document (a JSON object) is refused
// with a message shown over parent. A file from elsewhere loses its devices'
// firmware paths (Drop), and a message over parent names them; the program's
// own backups keep theirs (Keep). Either way lens calibrations that cannot be
// are dropped.
PreferencesImportResult importPreferencesFile(Preferences* prefs, const QString& path, QWidget* parent,
                                              FirmwarePaths firmware = FirmwarePaths::Drop);
