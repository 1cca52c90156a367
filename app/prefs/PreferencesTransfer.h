#pragma once

#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"

#include <QString>

// A pre-release build that starts without preferences of its own offers to
// copy the release build's settings folder into its own. Nothing happens in a
// release build, with a forced settings folder ("--prefsdir",
// QV_SETTINGSFOLDER), when the own folder has preference backups or a
// "prefs.ini", or when the release folder has no "prefs.ini". The user is
// asked first; afterwards a notice says whether "prefs.ini" arrived. Run by
// main before the splash is shown. The arguments are the build's own; tests
// give others.
void transferPreferences(const QString& releaseChannel = releaseChannelName(),
                         const QString& releaseFolder = settingsFolderPath(true));

// Copies the files and folders of source into target (created when missing),
// skipping hidden entries, links and special files; files already in target
// keep their content. Refuses (false, nothing copied) a missing source and a
// target that is the source or lies inside it.
bool copyFolderRecursively(const QString& source, const QString& target);
