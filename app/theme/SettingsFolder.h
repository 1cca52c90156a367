#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Where the program keeps its per-user files.

// The settings folder: the first "--prefsdir" that has a following argument,
// else the environment variable QV_SETTINGSFOLDER, else the per-user
// application configuration folder (with the build suffix unless noSuffix).
// Always absolute and cleaned; the folder is not created.
QString settingsFolderPath(bool noSuffix, const QStringList& arguments = QCoreApplication::arguments());
// The toolkit's per-user application configuration folder, absolute and
// cleaned, whatever "--prefsdir", QV_SETTINGSFOLDER or the build suffix say
// (the preference profiles live there); not created.
QString appConfigFolder();
// The settings folder of this process, fixed by its first call (kept in the
// global state record). GUI thread only.
QString settingsFolder();
// The folder forced by "--prefsdir" or QV_SETTINGSFOLDER, as given; empty
// when neither is.
QString settingsFolderOverride(const QStringList& arguments = QCoreApplication::arguments());
// The "presets" folder in the settings folder; created when missing.
QString presetsFolderPath();
// The user's image presets ("image_presets.qvimg" in the presets folder);
// reading it creates nothing, a writer makes the folder (presetsFolderPath).
QString userImagePresetsPath();
// The user's writable documents folder (debug log, job log, autosaves).
QString documentsFolderPath();
// The folder of "env.json" (".Corvane" in the home folder); created when missing.
QString environmentFolder();
// Moves the file into the folder under its own name; false when the rename fails.
bool moveFileIntoFolder(const QString& file, const QString& folder);
