#include "prefs/PreferencesSession.h"

#include "Preferences.h"
#include "prefs/BackupFolders.h"
#include "prefs/PreferenceFiles.h"
#include "shell/SettingsFolder.h"

#include "laser/transport/SerialPortExclusions.h"

#include <QDebug>

PreferencesSession::PreferencesSession() : record(std::make_unique<Preferences>())
{
    setGlobalPreferences(record.get());
    record->portExclusions().setSettingsFolder(settingsFolder());
    if (!loadPreferencesWithBackup())
        qInfo("Starting with default preferences");
    moveLegacyBackups();
}

PreferencesSession::~PreferencesSession()
{
    if (!savePreferencesWithBackup())
        qWarning("The preferences could not be saved");
    // The record uninstalls itself as it goes.
    record.reset();
}
