#pragma once

#include <QString>

// A preferences profile as the program runs on it: the id of its entry in
// the profile list ("default" for the core profile, whose settings folder is
// the configuration folder itself), its display name and icon name.
struct PreferenceProfile {
    QString id = QStringLiteral("default");
    QString name = QStringLiteral("Default");
    QString icon = QStringLiteral("profile_logo");
    bool isCore = true;
};

// The profile this copy runs on (a member of the global record): the core
// profile until start-up recognises another. GUI thread only.
PreferenceProfile& currentPreferenceProfile();
