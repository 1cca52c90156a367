#pragma once

#include "base/PreferenceProfile.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// Managed preference profiles: independent settings folders the program can
// run on. The list is "profiles.json" in the toolkit's per-user configuration
// folder B, whose own settings folder is the core profile; every other
// profile is the folder B/profiles/<id>. "--prefsdir", QV_SETTINGSFOLDER and
// the build suffix do not move B.
//
// The list file is one JSON object: profile id -> {"name", "icon"}, and
// "ShowAtStart" (bool). In memory a variant map; loading adds the core
// profile's entry under "default", saving drops it.
//
// Ids are 1 to 8 letters and digits. Only such ids reach a path, and a folder
// is removed only when its real path lies strictly inside B/profiles.
// Failures come back as false with a translated text for the caller to show.
// GUI thread only.

inline const QString coreProfileId = QStringLiteral("default");
inline const QString showAtStartKey = QStringLiteral("ShowAtStart");

QString profilesBaseFolder();
QString profilesFilePath();
// The settings folder of a profile: B for the empty id, else B/profiles/id.
QString profileFolder(const QString& id);
// Letters and digits only, 1 to 8 of them.
bool isValidProfileId(const QString& id);

// A missing or unreadable file is an empty list (true). A file that does not
// parse is false with the parser's text; one that is no JSON object is false
// with "Profile config is malformed" and a list of the default entries only.
bool loadProfiles(QVariantMap& profiles, QString& error);
bool saveProfiles(QVariantMap profiles, QString& error);

// The profile whose folder the settings folder is: the core profile when it
// is B, else the listed id named by its last component. False (the core
// profile's values in profile) when the list does not load or the folder is
// no managed profile.
bool detectPreferencesProfile(PreferenceProfile& profile);

// Starts another copy of the program on the profile's settings folder
// (startNewInstance with "--forcenew" and "--prefsdir"); nothing for an id
// that names no profile folder.
void launchProfile(const QString& id, bool keepArguments);

// 8 random letters and digits.
QString newProfileId();
// Creates the profile's folder when missing; false for an invalid id or when
// that fails.
bool ensureProfileFolder(const QString& id);

// A new profile with a copy of the source's "prefs.ini" (when it has one) and
// its name and icon, under a new id that is neither listed nor has a folder
// (ids are drawn from drawId until one is free). The caller renames it and
// saves the list. A missing source folder is reported, not created.
bool duplicateProfile(const QString& sourceId, QVariantMap& profiles, QString& newId, QString& error,
                      const std::function<QString()>& drawId = newProfileId);
// Deletes the profile's folder (links inside it are removed, never followed)
// and drops its entry. Never the core profile.
bool removeProfile(const QString& id, QVariantMap& profiles, QString& error);
