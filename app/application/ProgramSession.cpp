#include "application/ProgramSession.h"

#include "MainWindow.h"
#include "PreferencesHooks.h"
#include "application/RecentDocuments.h"
#include "devices/DeviceWizard.h"
#include "dialogs/NewDeviceWizard.h"
#include "prefs/PreferencesSession.h"
#include "shell/SettingsFolder.h"

#include "base/LaserEvent.h"

namespace {
// Files that join the recent-files list also go to the desktop's list.
void reportRecentFilesToDesktop()
{
    PreferencesHooks hooks = preferencesHooks();
    hooks.addToRecentDocuments = [](const QString& path) { addToRecentDocuments(path); };
    setPreferencesHooks(hooks);
}
} // namespace

ProgramSession::ProgramSession()
    : preferencesSession(std::make_unique<PreferencesSession>()), webServices(createWebServices(settingsFolder()))
{
    reportRecentFilesToDesktop();
    setDeviceWizardFactory(deviceWizardFactoryFor<NewDeviceWizard>());
    mainWindow = std::make_unique<MainWindow>();
}

ProgramSession::~ProgramSession()
{
    setLaserEventTarget(nullptr);
    mainWindow.reset();
    preferencesSession.reset();
    // What the session installed goes with it.
    setDeviceWizardFactory({});
    PreferencesHooks hooks = preferencesHooks();
    hooks.addToRecentDocuments = {};
    setPreferencesHooks(hooks);
}

void ProgramSession::show()
{
    mainWindow->show();
    mainWindow->scheduleFirstShow();
}

Preferences& ProgramSession::preferences()
{
    return preferencesSession->preferences();
}
