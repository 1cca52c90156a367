#include "prefs/PreferencesSession.h"

#include "prefs/Preferences.h"
#include "backups/BackupFolders.h"
#include "prefs/PreferenceFiles.h"
#include "theme/SettingsFolder.h"

#include "laser/transport/SerialPortExclusions.h"

#include <QDebug>

PreferencesSession::PreferencesSession() : record(std::make_unique<Preferences>())
{
    setGlobalPreferences(record.get());
    record->portExclusions().setSettingsFolder(settingsFolder());
    loaded = loadPreferencesWithBackup(*record);
    if (!loaded)
        qInfo("Starting with default preferences");
    moveLegacyBackups();
}

Preferences* PreferencesSession::installed()
{
    return globalPreferences();
}

PreferencesSession::~PreferencesSession()
{
    if (!savePreferencesWithBackup(*record))
        qWarning("The preferences could not be saved");
    // The record uninstalls itself as it goes.
    record.reset();
}
