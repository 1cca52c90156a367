#pragma once

#include <QString>

#include <functional>

class ProjectDocument;
class QWidget;

// The Import Preferences command: an exported preferences file ("qvprefs")
// takes the place of "prefs.ini", a settings or vendor bundle ("qvzip",
// "qvvendor") goes to the bundle import. Only into an untouched program: with
// an open project nothing is imported. GUI thread only.

// Asks for the file; empty when nothing is to be imported (a project is
// open, the user cancelled, or declined replacing the preferences when
// confirmPlain asks).
QString choosePreferencesImportFile(QWidget* parent, const ProjectDocument* document, bool confirmPlain);

struct PreferencesImportHooks {
    QWidget* parent = nullptr;
    // Imports a bundle with the global preferences.
    std::function<void(const QString& path)> importBundle;
    // Reloads and re-applies the preferences from "prefs.ini".
    std::function<void()> reloadPreferences;
};

// A bundle goes to the bundle import; a preferences file is put in place of
// "prefs.ini" after a backup of the current one, and reloaded. An empty path
// imports nothing; a file that is no preferences document (a JSON object) is
// refused with a message. True when something was imported.
bool importPreferencesFile(const QString& path, const PreferencesImportHooks& hooks);
