#pragma once

#include "base/VersionNumber.h"

#include <QDateTime>
#include <QString>

// The constants that identify this build of the program.

// "Corvane".
QString appProductName();
// The version text, such as "2.1.02".
QString appVersionText();
// The release channel ("Nightly", "Alpha", "Beta" or "Release").
QString releaseChannelName();
// Empty in a release build; appended to the display name and the settings folder.
QString buildSuffix();
// Short hash of the commit the program was built from (may be empty).
QString buildHash();
// The build's time (the commit's time, or SOURCE_DATE_EPOCH when set).
QDateTime buildTime();
// The product name, a blank, the version text and the build suffix.
QString appDisplayName();
// The version text parsed.
VersionNumber currentVersion();
// The maker's support address shown with a crash report; empty when the build sets none.
QString supportContact();
